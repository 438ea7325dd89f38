/*
 * Remembers dragged positions by dialogue title, the link between one dialogue's drag and the next
 * one's placement.
 */
#include "combat/dialogue_places.h"

#include "ui/dialogue.h"

void DialoguePlaces::place(Dialogue& dialogue, const Box& area) const {
  const std::optional<UnitPoint> chosen = draggedTo(dialogue.title);
  if (!chosen) return;
  // Only this dialogue's position is clamped; the remembered place stays as dragged, for a later
  // area or size that fits it.
  const UnitPoint at = keptInside(*chosen, dialogue.width, dialogue.height, area);
  dialogue.x = at.x;
  dialogue.y = at.y;
}

void DialoguePlaces::dragged(const Dialogue& dialogue) {
  dragged_[dialogue.title] = {dialogue.x, dialogue.y};
}

std::optional<UnitPoint> DialoguePlaces::draggedTo(const std::string& title) const {
  const auto found = dragged_.find(title);
  if (found == dragged_.end()) return std::nullopt;
  return found->second;
}
