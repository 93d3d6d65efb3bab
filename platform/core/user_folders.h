#pragma once

#include <string>

namespace platform {

// Folders of the current user, each absolute and ending with "/", or empty
// when the system does not say where it is.

// $HOME when it is an absolute path, else the user's entry in the password
// database.
std::string UserHomeFolder();

// The base of programs installed for this user alone: home + ".local/opt/".
std::string UserProgramsFolder();

// The base of this user's settings: $XDG_CONFIG_HOME when it is an absolute
// path, else home + ".config/".
std::string UserConfigFolder();

}  // namespace platform
