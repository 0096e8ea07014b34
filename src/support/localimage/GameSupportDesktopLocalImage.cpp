/*
 * Starts the desktop picture browser in the documents folder.
 */
#include "support/localimage/GameSupportDesktopLocalImage.h"

#include "platform/files/DocumentsFolder.h"

wk::FsPath GameSupportDesktopLocalImage::getLocalImageBrowseFileReference() { return wk::DocumentsFolder::root(); }
