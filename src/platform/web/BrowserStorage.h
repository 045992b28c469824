#pragma once
#include <string>

namespace eng::browser {

// A folder of the page's file system kept in the browser's persistent storage
// (IndexedDB), so that the save survives a reload. Both directions are
// asynchronous: the game starts once the folder was read, and every sync is
// a copy of the folder's current files.

// Mounts the folder and starts reading it back from the browser's storage.
void mountStorage(const std::string& dir);
// True once the read finished. A failed read is reported, and the game starts
// fresh in memory: no later sync writes over what the browser has stored.
bool storageLoaded();
// Copies the folder's files to the browser's storage; a sync asked for while
// one runs follows it, so the last write always lands.
void syncStorage();

} // namespace eng::browser
