// Which face the listing gets for a stored face name, and which faces the
// font dialog offers and accepts, checked against the names the font
// database gives the IPA faces under the locale the test program runs in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>
#include <string>

#include "engine/document.h"
#include "platform/qt/dialog_builder.h"
#include "tests/view/fake_view_profile.h"
#include "view/font_choice.h"
#include "view/qt/custom_font_dialog.h"
#include "view/qt/pelmoraw_view.h"

namespace pelmoraw::testing {

struct LocaleFaceNames {
    const char* mincho;           // IPAMincho as listed here
    const char* gothic;           // IPAGothic as listed here
    const char* gothicElsewhere;  // IPAGothic under the other locale
};

inline QString ResolvedFace(const std::string& stored) {
    CPelmorawDoc doc;
    MapProfile profile;
    profile.strings["Font/FaceName"] = stored;
    const CPelmorawView view(doc, profile);
    return QFontInfo(view.ListFont()).family();
}

inline void ExpectFacesResolve(const LocaleFaceNames& names) {
    const QString mincho = QString::fromUtf8(names.mincho);
    const QString gothic = QString::fromUtf8(names.gothic);
    // Else the test would not see the locale it is meant for.
    ASSERT_TRUE(QFontDatabase::families().contains(mincho))
        << QFontDatabase::families().join(", ").toStdString();

    const struct {
        std::string stored;
        QString face;
    } cases[] = {
        // The default face, missing here: a Mincho stays a Mincho.
        {"ＭＳ 明朝", mincho},
        {"", mincho},
        {"ＭＳ ゴシック", gothic},
        // A face stored under either locale, by either of its names.
        {"IPAMincho", mincho},
        {"IPA明朝", mincho},
        {"ipagothic", gothic},
        {"IPAゴシック", gothic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvedFace(c.stored).toStdString(), c.face.toStdString()) << c.stored;

    const QStringList offered = CCustomFontDialog::ListingFaces();
    EXPECT_TRUE(offered.contains(mincho)) << offered.join(", ").toStdString();
    EXPECT_TRUE(offered.contains(gothic));
    // The dialog shows the listing's face selected and takes a face typed by
    // its name in the other language as the listed one.
    const ViewFont initial{-12, 400, 0, "ＭＳ 明朝"};
    CCustomFontDialog dialog(initial, ResolvedFace(initial.FaceName), 96);
    auto* face = dialog.Controls().Get<platform::SimpleCombo>(font_dialog::kFace);
    EXPECT_EQ(face->Text().toStdString(), names.mincho);
    face->Select(QString::fromUtf8(names.gothicElsewhere));
    // A refused name would open a message box: closed, so the test goes on.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().FaceName, names.gothic);
}

}  // namespace pelmoraw::testing
