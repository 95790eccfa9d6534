#pragma once
// The maker's web site, support mail and online help: one place for every address the
// program shows or opens.

namespace corvex {

inline constexpr const char* MakerWebSite = "https://www.velmora.example/";
inline constexpr const char* MakerOnlineHelp = "https://www.velmora.example/onlinehelp.htm";
inline constexpr const char* MakerSupportMail = "support@velmora.example";

} // namespace corvex
