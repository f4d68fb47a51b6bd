// The current user's own folders: home, and the XDG configuration and state folders.
//
// Settings, the registry store and the event log live in folders that only
// their user can enter. The home folder is $HOME, or the password database's
// entry of the user when HOME is unset, never a shared folder; the XDG
// variables count only when they hold absolute paths, as XDG requires.
#pragma once

#include <string>

namespace fvplatform {

// $HOME, else the home folder of the effective user (getpwuid_r); empty when
// neither is known.
std::string HomeFolder();

// $variable when it is absolute, else fallback under the home folder
// ("/.config"); empty when the home folder is unknown and needed.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome);

// "formovar" in the XDG configuration folder (profiles, the registry).
std::string UserConfigFolder();
// "formovar" in the XDG state folder (the event log).
std::string UserStateFolder();

// Creates folder and its missing parents, each new one 0700. True when the
// folder exists afterwards.
bool MakePrivateFolder(const std::string& folder);

} // namespace fvplatform
