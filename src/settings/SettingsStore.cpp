#include "settings/SettingsStore.h"

#include "generation/CharacterGroup.h"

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

// In the order the keys are read and written: the groups' boxes, then the other symbols' box and
// the save box.
constexpr std::array<FlagKey, kCharacterGroupCount + 2> kFlags = [] {
    std::array<FlagKey, kCharacterGroupCount + 2> flags{};
    std::size_t at = 0;
    for (const CharacterGroupInfo& info : kCharacterGroups)
        flags[at++] = {flagOf(info.group), info.settingsKey, info.onAtFirstStart};
    flags[at++] = {Flag::UseOther, "CB_O", false};
    flags[at++] = {Flag::SaveOnExit, "CB_S", false};
    return flags;
}();

constexpr std::string_view kSaveKey = "CB_S";

struct CountKey {
    Count count;
    std::string_view key;
    std::int32_t loadDefault;
};

constexpr std::array<CountKey, 2> kCounts{{
    {Count::PasswordLength, "KSimv", 5},
    {Count::PasswordCount, "KStrok", 10},
}};

constexpr std::string_view kOtherKey = "Other";

} // namespace

std::filesystem::path iniPathInFolder(const std::filesystem::path& executableDir) {
    // The name is fixed: a renamed executable still finds its settings.
    return (executableDir / "Korvel.ini").make_preferred();
}

void loadSettings(const ProfileFile& file, OptionControls& controls) {
    // One read: every key comes from the same state of the file.
    loadSettings(file.snapshot(), controls);
}

void loadSettings(const ProfileSnapshot& saved, OptionControls& controls) {
    // A file only counts when its last save asked to be loaded again.
    if (!saved.readFlag(kSection, kSaveKey, false))
        return;
    for (const FlagKey& f : kFlags)
        controls.setChecked(f.flag, saved.readFlag(kSection, f.key, f.loadDefault));
    for (const CountKey& c : kCounts)
        controls.setCountValue(c.count, saved.readNumber(kSection, c.key, c.loadDefault));
    // The saved text only belongs to a save with the other symbols on; otherwise the field
    // keeps the text it starts with.
    if (controls.checked(Flag::UseOther))
        controls.setOtherText(saved.readText(kSection, kOtherKey, {}));
}

void saveSettings(ProfileFile& file, const OptionControls& controls) {
    if (!controls.checked(Flag::SaveOnExit))
        return;
    // Every key in the order and with the gating of one write per key, but one replacement of
    // the file: a kill, a full disk or another copy saving at the same time leaves the old
    // file or the new one, never a mix. A text the file cannot hold fails the save before the
    // file is touched.
    std::vector<ProfileValue> values;
    values.reserve(kFlags.size() + kCounts.size() + 1);
    for (const FlagKey& f : kFlags) {
        // The box is ticked, or there would be no save: it is always stored as yes.
        const bool value = f.flag == Flag::SaveOnExit ? true : controls.checked(f.flag);
        values.push_back({f.key, value ? "1" : "0"});
    }
    for (const CountKey& c : kCounts)
        values.push_back({c.key, std::to_string(controls.countValue(c.count))});
    if (controls.checked(Flag::UseOther))
        values.push_back({kOtherKey, controls.otherText()});
    file.writeTexts(kSection, values);
}

} // namespace korvel
