#include "platform/qt/font_family.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace pelmoraw::platform {

QString InstalledFamily(const QString& name) {
    // The database takes every other name of a face as an alias of the
    // listed one; a name it does not know would only find a substitute.
    if (name.trimmed().isEmpty() || !QFontDatabase::hasFamily(name)) return {};
    QFont font(name);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(font).family();
}

}  // namespace pelmoraw::platform
