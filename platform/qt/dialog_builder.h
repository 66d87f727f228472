// Builds a dialog's widgets from its template: the template font (or its
// substitute), sizes and positions scaled from dialog units, texts with
// their mnemonics, hidden and disabled controls, and the tab order of the
// template. Also the few controls Qt lacks: the up-down control attached to
// an edit, a label that reports clicks, an edit with an open list below it,
// and a limit on the bytes an edit takes.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QValidator>
#include <QWidget>
#include <string>

#include "platform/dialog_template.h"
#include "platform/file_system.h"

class QLineEdit;
class QListWidget;
class QToolButton;

namespace pelmoraw::platform {

// The template's face where it is installed, else IPAPGothic (the same
// metrics family), at the template's size.
[[nodiscard]] QFont TemplateFont(const char* face = kDialogFontFace,
                                 int points = kDialogFontPoints);

// Pixels per dialog unit: a quarter of the font's average character width
// across, an eighth of its height down, rounded as the platform rounds.
struct DialogUnits {
    int BaseX = 8;   // average character width
    int BaseY = 16;  // character height
    [[nodiscard]] int X(int units) const;
    [[nodiscard]] int Y(int units) const;
    [[nodiscard]] QRect Rect(int left, int top, int width, int height) const;
};
[[nodiscard]] DialogUnits UnitsOf(const QFont& font);

// Two arrows that step the number in the edit before it (which they sit at
// the right edge of), also from the Up and Down keys in that edit.
class UpDownControl : public QWidget {
    Q_OBJECT
  public:
    UpDownControl(QLineEdit* buddy, QWidget* parent);
    void Step(UpDownArrow arrow);
    [[nodiscard]] QLineEdit* Buddy() const { return buddy_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int position_ = kUpDownLow;
};

// A label that reports a click (the About box's links).
class NotifyLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// An edit with a list below it that is always open; choosing in the list
// fills the edit, typing selects the first item that starts with the text.
class SimpleCombo : public QWidget {
    Q_OBJECT
  public:
    explicit SimpleCombo(QWidget* parent);
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QListWidget* List() const { return list_; }
    void SetItems(const QStringList& items);
    // Selects the item equal to text (ignoring case), or none; the edit
    // takes text either way.
    void Select(const QString& text);
    [[nodiscard]] QString Text() const;

  signals:
    void textChanged(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLineEdit* edit_;
    QListWidget* list_;
    bool syncing_ = false;
};

// Refuses input that would make the edit longer than limit code page 932
// bytes; shortening is always allowed, so a value that was already too long
// can be corrected.
class ByteLimitValidator : public QValidator {
  public:
    ByteLimitValidator(QLineEdit* edit, int limit);
    State validate(QString& input, int& pos) const override;
    [[nodiscard]] int Limit() const { return limit_; }

  private:
    QLineEdit* edit_;
    int limit_;
};
// Code page 932 bytes of a text.
[[nodiscard]] int Cp932Length(const QString& text);

// An edit showing a code page 932 text. The text is converted back only
// when what the edit holds has changed, so bytes without an exact Unicode
// round trip survive an edit the user did not touch.
class Cp932Edit {
  public:
    explicit Cp932Edit(QLineEdit* edit = nullptr) : edit_(edit) {}
    void Show(const std::string& cp932);
    // Leaves text alone when the edit still shows what Show put there.
    void Take(std::string& cp932);
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }

  private:
    QLineEdit* edit_;
    QString shown_;
};

// An edit showing a path as the file system names it. A typed text is taken
// as the file system's name of that text; a path the edit still shows as it
// was stays exactly as it was, a name that is no valid UTF-8 included.
class PathEdit {
  public:
    explicit PathEdit(QLineEdit* edit = nullptr) : edit_(edit) {}
    void Show(const FilePath& path);
    void Take(FilePath& path);
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }

  private:
    QLineEdit* edit_;
    QString shown_;
};

struct BuiltDialog {
    QHash<int, QWidget*> ById;
    QList<QWidget*> InOrder;  // one widget per control of the template
    DialogUnits Units;
    template <typename T>
    [[nodiscard]] T* Get(int id) const {
        return qobject_cast<T*>(ById.value(id, nullptr));
    }
};

// Makes the controls of dialog from its template, sets caption, font and
// fixed size, ties OK to accept() and cancel to reject(), and gives the
// focus to the first control that takes it.
BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& templ);

}  // namespace pelmoraw::platform
