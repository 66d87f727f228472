#include "platform/qt/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace pelmoraw::platform {

namespace {

// Texts of Qt's own dialogs that its Japanese translation leaves out: the
// file dialogs' type column would read "Folder" among Japanese file types.
struct MissingText {
    const char* Context;
    const char* Source;
    const char* Japanese;
};
constexpr MissingText kMissingTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
};

class MissingTextTranslator final : public QTranslator {
  public:
    using QTranslator::QTranslator;
    [[nodiscard]] bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!context || !source) return {};
        for (const MissingText& t : kMissingTexts) {
            if (std::strcmp(context, t.Context) == 0 && std::strcmp(source, t.Source) == 0)
                return QString::fromUtf8(t.Japanese);
        }
        return {};
    }
};

}  // namespace

QString PlatformTranslationsPath() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallPlatformTranslations() {
    static bool installed = false;
    if (installed) return true;
    if (!QCoreApplication::instance()) return false;
    const QLocale locale{QString::fromLatin1(kUiLanguage)};
    // Parented to the application, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          PlatformTranslationsPath())) {
        delete translator;
        return false;
    }
    // Asked after Qt's own translation, which wins wherever it has a text.
    QCoreApplication::installTranslator(new MissingTextTranslator(QCoreApplication::instance()));
    QCoreApplication::installTranslator(translator);
    QLocale::setDefault(locale);
    installed = true;
    return true;
}

}  // namespace pelmoraw::platform
