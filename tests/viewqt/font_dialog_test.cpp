// The listing's font dialog: which faces it offers, what it shows of the
// current font, and what OK accepts.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <string>

#include "platform/qt/dialog_builder.h"
#include "tests/support/locale_env.h"
#include "tests/viewqt/view_test_support.h"
#include "view/font_choice.h"
#include "view/qt/custom_font_dialog.h"
#include "view/view_settings.h"

namespace pelmoraw::testing {
namespace {

// The faces are named below as fontconfig names them outside a Japanese
// locale (face_names_ja_test covers that one).
[[maybe_unused]] const bool kLocale = UseLocale("C.UTF-8");

QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Closes the message box a refused OK shows, once it is up.
void DismissNextMessageBox() {
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
}

TEST(CustomFontDialogTest, OnlyDuospacedJapaneseFacesAreOffered) {
    const QStringList faces = CCustomFontDialog::ListingFaces();
    EXPECT_TRUE(faces.contains("IPAGothic")) << faces.join(", ").toStdString();
    EXPECT_TRUE(faces.contains("IPAMincho"));
    // Proportional Japanese faces and faces without Japanese are not.
    EXPECT_FALSE(faces.contains("IPAPGothic"));
    EXPECT_FALSE(faces.contains("IPAPMincho"));
    EXPECT_FALSE(faces.contains("DejaVu Sans Mono"));
    for (const QString& f : faces) EXPECT_FALSE(f.startsWith('@')) << f.toStdString();
}

TEST(CustomFontDialogTest, ShowsTheCurrentFaceAndSizeAndAcceptsOnlyWhatItOffers) {
    const ViewFont initial{-12, 700, 1, "ＭＳ 明朝"};
    CCustomFontDialog dialog(initial, "IPAMincho", 96);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ﾌｫﾝﾄの指定"));
    const auto& c = dialog.Controls();
    auto* face = c.Get<platform::SimpleCombo>(font_dialog::kFace);
    auto* size = c.Get<platform::SimpleCombo>(font_dialog::kSize);
    auto* style = c.Get<platform::SimpleCombo>(font_dialog::kStyle);
    EXPECT_EQ(face->Text(), "IPAMincho");
    EXPECT_EQ(size->Text(), "9");
    EXPECT_EQ(Items(size->List()).size(), 17);
    EXPECT_EQ(Items(size->List()).constLast(), "17");
    EXPECT_FALSE(style->isEnabled());
    EXPECT_EQ(style->Text(), QString::fromUtf8("太字 斜体"));
    EXPECT_FALSE(c.ById.value(1026)->isVisibleTo(&dialog));  // apply
    EXPECT_FALSE(c.ById.value(1040)->isVisibleTo(&dialog));  // strike-out
    EXPECT_EQ(c.Get<QLabel>(font_dialog::kSample)->text(), QString::fromUtf8(FontSampleText()));

    // A face that is not offered, or a size beyond 17 points, keeps it open.
    face->Select("IPAPGothic");
    DismissNextMessageBox();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    face->Select("ipagothic");
    size->Select("18");
    DismissNextMessageBox();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    size->Select("14");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().FaceName, "IPAGothic");
    EXPECT_EQ(dialog.Result().Height, -19);
    EXPECT_EQ(dialog.Result().Weight, 700);  // the style is not the dialog's to change
    EXPECT_EQ(dialog.Result().Italic, 1);
}

}  // namespace
}  // namespace pelmoraw::testing
