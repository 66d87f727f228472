// The compare method dialog without its window: one value per control,
// copied from and back into the document's options, the byte limits of the
// edits, and the document command that runs it. Template 132. Texts are
// code page 932.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "platform/dialog_template.h"

namespace pelmoraw {

namespace compare_method {
// An option's control, from the option table; an option the dialog does not
// show does not build.
consteval int ControlOf(std::string_view option) {
    // No pointer into the table is tested for null here: GCC's
    // -fsanitize=undefined makes such a test no constant expression.
    for (const OptionField& f : OptionFields())
        if (option == f.name && f.Settable() && f.dialog.id != 0) return f.dialog.id;
    throw "the compare method dialog does not show this option";
}
inline constexpr int kTabColumn = ControlOf("TabColumn");
inline constexpr int kSameLineComp = ControlOf("SameLineComp");
inline constexpr int kDispColumn = ControlOf("DispColumn");
inline constexpr int kSameLineDisp = ControlOf("SameLineDisp");
inline constexpr int kWildCard = ControlOf("WildCard");
inline constexpr int kComment = ControlOf("Comment");
inline constexpr int kBinWildCard = ControlOf("BinWildCard");
inline constexpr int kBinMax = ControlOf("BinMax");
inline constexpr int kCountStep = ControlOf("CountStep");
inline constexpr int kSkipSpace = ControlOf("SkipSpace");
inline constexpr int kSubDir = ControlOf("SubDir");
inline constexpr int kDispLineNo = ControlOf("DispLineNo");
inline constexpr int kUpper = ControlOf("Upper");
inline constexpr int kSameAllSkip = ControlOf("SameAllSkip");
inline constexpr int kIncludeOldFile = ControlOf("IncludeOldFile");
inline constexpr int kAlign = ControlOf("Align");
inline constexpr int kDeleteCommentLines = ControlOf("DeleteCommentLines");
inline constexpr int kOutputColumns = ControlOf("OutputColumns");
inline constexpr int kDeleteTabs = ControlOf("DeleteTabs");
inline constexpr int kDeleteBlankLines = ControlOf("DeleteBlankLines");
inline constexpr int kCompareLimitLines = ControlOf("CompareLimitLines");
// A hidden check box tied to no option, exchanged in this place.
inline constexpr int kAssembler = 1026;
inline constexpr int kAssemblerOrder = 13;
}  // namespace compare_method

[[nodiscard]] const platform::DialogTemplate& CompareMethodTemplate();

// One data control, in the order of the data exchange: the controls of the
// options the option table gives a .dialog, and the one tied to none.
struct MethodField {
    int Id;
    const char* Option;  // the CompareOptions field; nullptr: none
    bool IsText;         // an edit; otherwise a check box
    int MaxBytes;        // 0: no limit
};
[[nodiscard]] std::span<const MethodField> MethodFields();
[[nodiscard]] const MethodField* FindMethodField(int id);
// A control the user can neither see nor change.
[[nodiscard]] bool IsHiddenControl(int id);

class CCompareMethodModel {
  public:
    CCompareMethodModel();

    // Every option of the table into its control's value.
    void LoadFrom(const CompareOptions& options);
    // Every value back into its option, numbers held to their ranges;
    // WildCard is then upper-cased.
    void StoreTo(CompareOptions& options) const;
    // The first visible edit, in exchange order, whose text is longer than
    // its limit (possible only when the option was already that long);
    // nullopt when every text fits. Hidden values are carried through as
    // they came and are not checked: the user could not correct them.
    [[nodiscard]] std::optional<int> FirstOverLong() const;

    [[nodiscard]] const std::string& Text(int id) const;
    void SetText(int id, std::string text);
    [[nodiscard]] int Check(int id) const;
    void SetCheck(int id, int value);

  private:
    struct Value {
        std::string Text;
        int Check = 0;
    };
    [[nodiscard]] size_t IndexOf(int id) const;
    std::vector<Value> values_;  // parallel to MethodFields()
};

// The platform's message for a text longer than its limit (UTF-8, with %1
// for the limit).
[[nodiscard]] const char* OverLongMessage();

struct MethodResult {
    bool Accepted = false;
    bool DispColumnChanged = false;  // the views repaint at once
};

// The document's command: run shows the dialog and returns true for OK.
// On OK every option takes its control's value and the document counts as
// modified (whether or not anything changed).
MethodResult OnCompareMethod(CompareOptions& options,
                             const std::function<bool(CCompareMethodModel&)>& run);

}  // namespace pelmoraw
