// What Win32 itself says of a program's top-level window, for the end-to-end
// cases under Wine: they see the X side of the window, this shows the Win32
// side. The window is the visible top-level one owned by the process whose
// image is the given .exe (each case runs its own copy, so the path tells
// the viewers of cases running side by side apart). Prints one line:
//   windows N outer X Y W H client X Y W H frame LEFT TOP RIGHT BOTTOM style HEX classStyle HEX iconic N zoomed N
// windows: how many visible top-level windows the process has; the rest
// describes the first.
// outer: GetWindowRect; client: GetClientRect placed by ClientToScreen;
// frame: what AdjustWindowRectEx adds around a client area for the window's
// style (the system's frame metrics). Exit status 1 when no such window.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
    const wchar_t* image;
    HWND found;
    int count;
};

bool ownedByImage(HWND window, const wchar_t* image)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return false;
    wchar_t path[MAX_PATH * 4];
    DWORD length = MAX_PATH * 4;
    const bool same = QueryFullProcessImageNameW(process, 0, path, &length) && _wcsicmp(path, image) == 0;
    CloseHandle(process);
    return same;
}

BOOL CALLBACK visit(HWND window, LPARAM parameter)
{
    Search& search = *reinterpret_cast<Search*>(parameter);
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr && ownedByImage(window, search.image)) {
        if (search.found == nullptr)
            search.found = window;
        ++search.count;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowInfo PROGRAM.exe\n");
        return 2;
    }
    Search search{argv[1], nullptr, 0};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    const HWND window = search.found;
    if (window == nullptr)
        return 1;

    RECT outer{};
    GetWindowRect(window, &outer);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, GetMenu(window) != nullptr, extendedStyle);
    const DWORD classStyle = static_cast<DWORD>(GetClassLongPtrW(window, GCL_STYLE));
    std::printf("windows %d outer %ld %ld %ld %ld client %ld %ld %ld %ld frame %ld %ld %ld %ld "
                "style %lx classStyle %lx iconic %d zoomed %d\n",
                search.count, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                origin.x, origin.y, client.right, client.bottom,
                -frame.left, -frame.top, frame.right, frame.bottom,
                style, classStyle, IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0);
    return 0;
}
