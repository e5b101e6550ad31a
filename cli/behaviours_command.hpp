// ondavia-cli behaviours: the settings file it reads [DRIVING] from.
#pragma once

#include <filesystem>
#include <optional>

namespace ondavia::cli {

// The settings file the command reads: the viewer's ONDAVIA.INI (beside the
// program, or the per-user copy that replaces a read-only one), unless a
// file was set here (tests); std::nullopt goes back to the viewer's.
void UseDrivingSettingsFile(std::optional<std::filesystem::path> file);

}  // namespace ondavia::cli
