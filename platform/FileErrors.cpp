/*
 * Maps an errno value to a short reason, which WithReason appends to the caller's message. Only
 * ENOENT on a read looks at the disk, and it does so when the reason is asked for, not when the
 * error arose.
 */
#include "platform/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

QString FileErrorReason(int error, FileAction action, const QString& path) {
    switch (error) {
        // Needs its own case: qt_error_string takes -1 as a request for the current errno.
        case kNotARegularFile:
            return QStringLiteral("通常のファイルではありません");
        case ENOENT:
            // A file to create is missing only when its folder is; a file to read may be
            // missing itself or with its folder.
            if (action == FileAction::Create || !QFileInfo(path).absoluteDir().exists())
                return QStringLiteral("フォルダがありません");
            return QStringLiteral("ファイルがありません");
        case ENOTDIR:
            return QStringLiteral("パスの途中にフォルダでないものがあります");
        case EISDIR:
            return QStringLiteral("フォルダです");
        case EACCES:
        case EPERM:
            return QStringLiteral("アクセス権がありません");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("ディスクがいっぱいです");
        case EFBIG:
            return QStringLiteral("ファイルが大きすぎます");
        case EROFS:
            return QStringLiteral("読み取り専用の場所です");
        case ENAMETOOLONG:
            return QStringLiteral("名前が長すぎます");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("開いているファイルが多すぎます");
        case ELOOP:
            return QStringLiteral("シンボリックリンクが循環しています");
        case EIO:
            return QStringLiteral("入出力エラーです");
        case ETIMEDOUT:
            return QStringLiteral("応答がありません");
        default:
            // The number goes in first and the system text last, so a percent sign in that text is
            // never taken for a placeholder.
            return QStringLiteral("システムエラー %1 (%2)").arg(error).arg(qt_error_string(error));
    }
}

QString WithReason(const QString& message, const QString& reason) {
    return message + QStringLiteral(": ") + reason;
}
