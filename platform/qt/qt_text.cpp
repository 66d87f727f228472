#include "platform/qt/qt_text.h"

#include <QFile>

#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

QString FromCp932(std::string_view bytes) {
    const std::u16string units = cp932::ToUtf16(bytes);
    // The length is passed explicitly, so an embedded null does not end the text early.
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

std::string ToCp932(const QString& text) {
    // The view borrows the buffer of text, which stays valid for the call below because text is
    // not changed here.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<size_t>(text.size()));
    return cp932::FromUtf16(units);
}

std::string PathToCp932(const QString& path) {
    // The file system's own bytes, so a name without a code page 932 form
    // still finds its file.
    const QByteArray native = QFile::encodeName(path);
    return platform::FromNativePath(
        std::string_view(native.constData(), static_cast<size_t>(native.size())));
}

std::string PathToNative(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return std::string(native.constData(), static_cast<size_t>(native.size()));
}

platform::FilePath FilePathOf(const QString& path) {
    return platform::FilePath::FromNative(PathToNative(path));
}

QString QtPath(const platform::FilePath& path) {
    return QFile::decodeName(
        QByteArray(path.native.data(), static_cast<qsizetype>(path.native.size())));
}

std::string NativeLocalPath(const QUrl& url) {
    // Qt's own local path decodes the name as UTF-8 and loses other bytes;
    // the encoded path still holds every byte.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString PathFromCp932(std::string_view cp932Path) {
    const std::string native = platform::ToNativePath(cp932Path);
    return QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size())));
}

}  // namespace pelmoraw
