#pragma once
// Icon localisation: a favourite's web icon is copied out of the URL cache into the hidden
// folder "Icon" of the favourites folder, and the shortcut is pointed at the copy.
//
// The copy's name is built from a web address, which the site controls, so it is used only when
// it is one plain file name: a "\" would make it a path, and a device name or a name with a
// trailing dot would not name the file it seems to. Such an icon is simply not localised.
#include <string>

#include "platform/platform.h"
#include "support/favorites.h"
#include "support/shortcut.h"

namespace wisket {

// Copies the cached icon of `address` into favoritesFolder + "Icon\" (creating that folder
// hidden when it is missing) and points the shortcut's IconFile at the copy, IconIndex at 0.
// False, with the shortcut untouched, when the icon is not cached, its name is not a plain file
// name, the icon folder cannot be had, or the copy fails; a shortcut that cannot be written is
// also kept by `writes`.
bool LocalizeIcon(Platform& sys, ShortcutWrites& writes, const std::wstring& shortcut,
                  const std::wstring& address, const std::wstring& favoritesFolder);

// Copies the cache's local file for `address` into `folder` (ending in "\") under the flat
// name; on true `address` has been replaced by that name, on false it is unchanged.
bool CopyCachedFile(Platform& sys, std::wstring& address, const std::wstring& folder);

// The flat file name of an icon address: without its first seven characters when it holds
// "http://" anywhere, and every "/" turned into "_".
void UrlToFileName(std::wstring& address);

// The full path of the cache's local file for `address`; false when the cache does not hold
// the address or holds it without a local file.
bool GetCachedFileName(UrlCache& cache, const std::wstring& address, std::wstring& localFile);

// True when `name` is one file name that Windows stores as written, inside the folder it is
// given: not empty, at most 255 characters, none of \ / : * ? " < > | or control characters,
// no trailing dot or blank (so neither "." nor ".."), and no device name (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9, with or without an extension, any case).
bool IsPlainFileName(const std::wstring& name);

}  // namespace wisket
