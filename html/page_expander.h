// Installs the HTML layer's macro expansion as the one "View in browser"
// uses, with include names taken from the open project's directory (or the
// page's own directory when no project is open).
#pragma once

namespace sl {

void InstallPageExpander();

}  // namespace sl
