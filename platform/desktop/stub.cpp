// Keeps the desktop library non-empty while its folder fills up.
namespace bw_desktop_anchor {}
