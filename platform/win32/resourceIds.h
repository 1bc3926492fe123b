// The resources the programs' .rc files (packaging/windows/) give them and
// the code loads.
#pragma once

// The program's icon; the first, so Explorer shows it for the .exe.
#define SNGVIEW_ICON_ID 1
