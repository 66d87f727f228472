// The compare settings of a document. Numeric options stay text, exactly as
// typed or read, and are converted at each use with ToInt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelmoraw {

// Leading white space and one sign accepted, conversion stops at the first
// non-digit, no digits gives 0. Saturates at the int range instead of
// overflowing.
[[nodiscard]] int ToInt(std::string_view text);

struct CompareOptions {
    std::string OldPath;
    std::string NewPath;
    int Upper = 0;
    int SkipSpace = 1;
    std::string SameLineComp = "1";
    std::string TabColumn = "4";
    std::string DispColumn = "100";
    int DispLineNo = 0;
    std::string Comment = "//";
    int CountStep = 1;
    int SameAllSkip = 0;
    std::string SameLineDisp = "5";
    std::string WildCard = ".CPP;.H;.RC;.IDL;.RC2;.TXT";
    std::string BinWildCard = ".BMP;.ICO;.TLB";
    std::string BinMax = "1024";
    int SubDir = 1;
    int IncludeOldFile = 0;
    std::string OutputColumns = "256";
    std::string CompareLimitLines = "100";
    int DeleteCommentLines = 0;
    int DeleteBlankLines = 0;
    int DeleteTabs = 0;
    int Reserved = 0;
    double SimilarityThreshold = 0.75;
    std::string ClosingMarker = "}";

    // The display width W of one side; a negative value is taken as 0 so the
    // row layout always has a width to work with.
    [[nodiscard]] int DispWidth() const;
    // The byte column of the bar: DispWidth, plus 6 with line numbers.
    [[nodiscard]] int SplitColumn() const { return DispWidth() + (DispLineNo == 1 ? 6 : 0); }
};

enum class OptionKind { Text, Number, Flag, Integer };

// One row per CompareOptions field that can be named from outside (settings
// file keys, --set on the command line, the compare document file, dialogs).
struct OptionField {
    const char* name;
    OptionKind kind;
    // Settings key in section "Setting", or nullptr when the option has none.
    const char* settingsKey;
    // Default as the settings file would give it (text form).
    const char* defaultText;
    std::string CompareOptions::*text = nullptr;  // Text and Number fields
    int CompareOptions::*flag = nullptr;          // Flag and Integer fields
};

[[nodiscard]] std::span<const OptionField> OptionFields();
[[nodiscard]] const OptionField* FindOptionField(std::string_view name);

// Sets a field from text as a dialog would hold it: text fields take it as
// is, flags and integers take ToInt of it. Returns false for an unknown name.
bool SetOptionFromText(CompareOptions& options, std::string_view name, std::string_view value);
[[nodiscard]] std::string OptionAsText(const CompareOptions& options, const OptionField& field);

}  // namespace pelmoraw
