#pragma once
// The user's base folders after the XDG base directory rules: a variable counts only when it
// holds an absolute path (an empty or relative value is ignored), else the folder under HOME,
// which must be absolute too. No home is guessed: without one the caller says where its file is
// expected.
#include <QString>
#include <optional>

namespace config {

struct BaseDirectory {
    const char* variable;  // XDG_DATA_HOME, XDG_CONFIG_HOME
    const char* underHome; // its default below HOME
};

inline constexpr BaseDirectory kDataHome{"XDG_DATA_HOME", ".local/share"};
inline constexpr BaseDirectory kConfigHome{"XDG_CONFIG_HOME", ".config"};

// The folder, or nullopt when neither the variable nor HOME holds an absolute path.
std::optional<QString> baseDirectory(const BaseDirectory& which);

} // namespace config
