#pragma once

namespace korvel {

// Who made Korvel and where to reach them: the help window's header and its two links.
// Each address is kept with its capitals, as the header shows it; the links lower it.
inline constexpr char16_t SiteAddress[] = u"Korvel.Example.org";
inline constexpr char16_t PostAddress[] = u"Support@Korvel.Example.org";
inline constexpr char16_t MakerName[] = u"Korvel Team";
inline constexpr char16_t MakerTown[] = u"Новосибирск";

} // namespace korvel
