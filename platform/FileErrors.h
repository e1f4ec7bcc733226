// Why a file could not be opened, read or written, in the user's words: the system's error
// number turned into a short Japanese reason, added to the program's own message.
#pragma once

#include <QString>

// Not a system error: the path names neither a regular file nor a folder, which the program
// does not replace (a pipe, a device) and, if it is a socket or a block device, not read.
constexpr int kNotARegularFile = -1;

// What was being done with the file; a missing path reads differently for each.
enum class FileAction { Read, Create };

// The reason for the system error `error` (an errno value) met while doing `action` with
// `path`: "ファイルがありません", "フォルダがありません", "アクセス権がありません",
// "ディスクがいっぱいです" and the like; an error without a text of its own gives the
// system's text with its number.
QString FileErrorReason(int error, FileAction action, const QString& path);

// `message` followed by the reason, the one form every such message takes:
// "ファイル a.tbn は開けません: ファイルがありません".
QString WithReason(const QString& message, const QString& reason);
