/*
 * Loads Qt's own translations for kUiLanguage and makes that language the default locale,
 * succeeding at most once per process.
 */
#include "platform/qt/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pelmoraw::platform {

QString PlatformTranslationsPath() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallPlatformTranslations() {
    static bool installed = false;
    if (installed) return true;
    // The translator needs the application object as its parent, so an early call fails; it can be
    // repeated later because installed is still false.
    if (!QCoreApplication::instance()) return false;
    const QLocale locale{QString::fromLatin1(kUiLanguage)};
    // Parented to the application, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          PlatformTranslationsPath())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QLocale::setDefault(locale);
    installed = true;
    return true;
}

}  // namespace pelmoraw::platform
