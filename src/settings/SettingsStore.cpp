#include "settings/SettingsStore.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

namespace {

constexpr std::string_view kSection = "Option";

struct FlagKey {
    Flag flag;
    std::string_view key;
    bool loadDefault;
};

// In the order the keys are read and written.
constexpr std::array<FlagKey, 7> kFlags{{
    {Flag::CB_N, "CB_N", true},
    {Flag::CB_LS, "CB_LS", true},
    {Flag::CB_LB, "CB_LB", false},
    {Flag::CB_RS, "CB_RS", false},
    {Flag::CB_RB, "CB_RB", false},
    {Flag::CB_O, "CB_O", false},
    {Flag::CB_S, "CB_S", false},
}};

struct CountKey {
    Count count;
    std::string_view key;
    std::int32_t loadDefault;
};

constexpr std::array<CountKey, 2> kCounts{{
    {Count::KSimv, "KSimv", 5},
    {Count::KStrok, "KStrok", 10},
}};

constexpr std::string_view kOtherKey = "Other";

} // namespace

std::filesystem::path SettingsPathIn(const std::filesystem::path& executableDir) {
    // The name is fixed: a renamed executable still finds its settings.
    return (executableDir / "Korvel.ini").make_preferred();
}

void LoadSettings(const ProfileFile& file, OptionControls& controls) {
    // One read: every key comes from the same state of the file.
    const ProfileSnapshot saved = file.Snapshot();
    // A file only counts when its last save asked to be loaded again.
    if (!saved.ReadFlag(kSection, "CB_S", false))
        return;
    for (const FlagKey& f : kFlags)
        controls.SetChecked(f.flag, saved.ReadFlag(kSection, f.key, f.loadDefault));
    for (const CountKey& c : kCounts)
        controls.SetCountValue(c.count, saved.ReadNumber(kSection, c.key, c.loadDefault));
    // The saved text only belongs to a save with the other symbols on; otherwise the field
    // keeps the text it starts with.
    if (controls.Checked(Flag::CB_O))
        controls.SetOtherText(saved.ReadText(kSection, kOtherKey, {}));
}

void SaveSettings(ProfileFile& file, const OptionControls& controls) {
    if (!controls.Checked(Flag::CB_S))
        return;
    // Every key in the order and with the gating of one write per key, but one replacement of
    // the file: a kill, a full disk or another copy saving at the same time leaves the old
    // file or the new one, never a mix. A text the file cannot hold fails the save before the
    // file is touched.
    std::vector<ProfileValue> values;
    values.reserve(kFlags.size() + kCounts.size() + 1);
    for (const FlagKey& f : kFlags) {
        // The box is ticked, or there would be no save: it is always stored as yes.
        const bool value = f.flag == Flag::CB_S ? true : controls.Checked(f.flag);
        values.push_back({f.key, value ? "1" : "0"});
    }
    for (const CountKey& c : kCounts)
        values.push_back({c.key, std::to_string(controls.CountValue(c.count))});
    if (controls.Checked(Flag::CB_O))
        values.push_back({kOtherKey, controls.OtherText()});
    file.WriteTexts(kSection, values);
}

} // namespace korvel
