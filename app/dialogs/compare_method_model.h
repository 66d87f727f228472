// The compare method dialog without its window: one value per control,
// copied from and back into the document's options, the byte limits of the
// edits, and the document command that runs it. Template 132. Texts are
// code page 932.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dialog_template.h"

namespace pelmoraw {

struct CompareOptions;

namespace compare_method {
inline constexpr int kTabColumn = 1022;
inline constexpr int kSameLineComp = 1008;
inline constexpr int kDispColumn = 1024;
inline constexpr int kSameLineDisp = 1006;
inline constexpr int kWildCard = 1030;
inline constexpr int kComment = 1031;
inline constexpr int kBinWildCard = 1033;
inline constexpr int kBinMax = 1034;
inline constexpr int kCountStep = 1019;
inline constexpr int kSkipSpace = 1020;
inline constexpr int kSubDir = 1032;
inline constexpr int kDispLineNo = 1015;
inline constexpr int kUpper = 1027;
inline constexpr int kSameAllSkip = 1036;
inline constexpr int kIncludeOldFile = 1037;
inline constexpr int kAlign = 1038;
inline constexpr int kAssembler = 1026;  // hidden, tied to no option
inline constexpr int kDeleteCommentLines = 1017;
inline constexpr int kOutputColumns = 1007;
inline constexpr int kDeleteTabs = 1021;
inline constexpr int kDeleteBlankLines = 1016;
inline constexpr int kCompareLimitLines = 1009;
}  // namespace compare_method

[[nodiscard]] const platform::DialogTemplate& CompareMethodTemplate();

// One data control, in the order of the data exchange.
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
