#pragma once
// Loading the whole campaign at start, and forgetting it again.

#include <filesystem>

// Loads the records of the campaign in `directory`, in the order they depend on each other: the
// item catalogue, the skill catalogue (character skill lines are resolved against it), the player
// characters and NPCs, and the faction catalogue (members are looked up among the player
// characters). Missing files leave their collections empty, without a message.
void loadAllRecords(const std::filesystem::path& directory = ".");

// Destroys every record of every collection: factions, characters (which closes their editors
// and leaves the round-update registry), the item catalogue, the skill catalogue and the skill
// groups. For tests and tools that load campaigns repeatedly; the program itself never calls it.
void clearAllRecords();
