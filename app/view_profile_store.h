// The result view's profile values kept in the program's profile store.
#pragma once

#include "platform/qt/profile_store.h"
#include "view/view_profile.h"

namespace pelmoraw {

// Forwards each call to the ProfileStore and only converts the text: UTF-8 views become QString on
// the way in, and strings read come back as UTF-8.
class ViewProfileStore final : public ViewProfile {
  public:
    // Keeps a reference and owns nothing, so store must outlive this object.
    explicit ViewProfileStore(platform::ProfileStore& store) : store_(store) {}

    int GetInt(std::string_view section, std::string_view entry, int defaultValue) const override {
        return store_.GetProfileInt(Q(section), Q(entry), defaultValue);
    }
    std::string GetString(std::string_view section, std::string_view entry,
                          std::string_view defaultValue) const override {
        return store_.GetProfileString(Q(section), Q(entry), Q(defaultValue)).toStdString();
    }
    void WriteInt(std::string_view section, std::string_view entry, int value) override {
        store_.WriteProfileInt(Q(section), Q(entry), value);
    }
    void WriteString(std::string_view section, std::string_view entry,
                     std::string_view value) override {
        store_.WriteProfileString(Q(section), Q(entry), Q(value));
    }

  private:
    // Passes the length explicitly, because a string_view need not end in a zero byte.
    static QString Q(std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    platform::ProfileStore& store_;
};

}  // namespace pelmoraw
