#pragma once

namespace korvel {

// Who made Korvel and where to reach them: the help window's header and its two links.
// Each address is kept with its capitals, as the header shows it; the links lower it.
inline constexpr char16_t kSiteAddress[] = u"Korvel.Example.org";
inline constexpr char16_t kPostAddress[] = u"Support@Korvel.Example.org";
inline constexpr char16_t kMakerName[] = u"Korvel Team";
inline constexpr char16_t kMakerTown[] = u"Новосибирск";

} // namespace korvel
