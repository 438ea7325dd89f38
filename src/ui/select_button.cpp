#include "ui/select_button.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void swapTexts(Button& a, Button& b) {
  std::swap(a.caption, b.caption);
  std::swap(a.name, b.name);
}

// The sort key of an option. The bar sorts after letters, digits and space, so a caption that
// is a prefix of another sorts after the longer one, and equal captions are ordered by name.
std::string sortKey(const std::string& caption, const std::string& name) {
  return caption + "|" + name;
}

}  // namespace

SelectButton::SelectButton(Window* parent, float x, float y, float width, float height,
                           std::string name)
    : Window(parent, x, y, width, height, std::move(name)) {
  currentButton = new Button(this, "", 0, 0, width, height);
  currentButton->onClick = Callback(this, &SelectButton::open);
  optionList = new Window(this, 0, height, width, 0);
  optionList->visible = false;
}

Button* SelectButton::addOption(const std::string& caption, const std::string& name) {
  if (currentButton->name.empty()) {
    currentButton->caption = caption;
    currentButton->name = name;
    return currentButton;
  }
  const float w = currentButton->width;
  const float h = currentButton->height;
  const float top = static_cast<float>(optionList->children.size()) * h;
  auto* option = new Button(optionList, caption, 0, top, w, h, name);
  option->onClick = Callback(this, &SelectButton::optionChosen);
  optionList->height += h;
  // An option added while the list is open must be reachable at once.
  if (optionList->visible) height = currentButton->height + optionList->height;
  sortOptions();
  return option;
}

void SelectButton::select(const std::string& name) {
  for (Window* child : optionList->children) {
    auto* option = dynamic_cast<Button*>(child);
    if (option != nullptr && option->name == name) {
      swapTexts(*currentButton, *option);
      sortOptions();
      return;
    }
  }
}

int SelectButton::open(Window*) {
  currentButton->onClick = Callback(this, &SelectButton::close);
  optionList->visible = true;
  // Set rather than added, so that opening twice does not grow the button twice.
  height = currentButton->height + optionList->height;
  raise();
  return 0;
}

int SelectButton::close(Window*) {
  currentButton->onClick = Callback(this, &SelectButton::open);
  optionList->visible = false;
  height = currentButton->height;
  return 0;
}

int SelectButton::optionChosen(Window* sender) {
  auto* chosen = dynamic_cast<Button*>(sender);
  if (chosen == nullptr || chosen->parent != optionList) return 0;
  swapTexts(*currentButton, *chosen);
  close(this);
  sortOptions();
  return onSelect(currentButton);
}

void SelectButton::sortOptions() {
  std::vector<Button*> options;
  for (Window* child : optionList->children) {
    if (auto* option = dynamic_cast<Button*>(child)) options.push_back(option);
  }
  // The pairs are sorted by their joined key but kept whole, so that a caption that breaks the
  // no-bar rule is not split in the wrong place.
  std::vector<std::pair<std::string, std::string>> texts;
  texts.reserve(options.size());
  for (Button* option : options) texts.emplace_back(option->caption, option->name);
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
    return sortKey(a.first, a.second) < sortKey(b.first, b.second);
  });
  for (std::size_t i = 0; i < options.size(); ++i) {
    options[i]->caption = std::move(texts[i].first);
    options[i]->name = std::move(texts[i].second);
  }
}
