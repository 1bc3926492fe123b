// installerWalk INSTALLER [--path-for-user]: runs the installer as a user
// does, page by page, and prints what each page shows, one line a control,
// for installerTest.sh to judge: texts, buttons and their state, the
// licence text's length and its first and last lines, the components' names
// (and whether each fits its tree) and the description each shows when the
// mouse is over it. It presses Next on every page (with --path-for-user it
// first picks "add to the PATH for the current user") and Finish on the
// last, leaving "Run" as it is. Exits with the installer's status.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/wideText.h"

namespace {

using platform::toUtf8;

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring text(HWND window)
{
    std::wstring value(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    value.resize(static_cast<size_t>(SendMessageW(window, WM_GETTEXT, value.size(), reinterpret_cast<LPARAM>(value.data()))));
    return value;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findMainWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window) || className(window) != L"#32770")
        return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK collect(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> visibleControls(HWND main)
{
    std::vector<HWND> all;
    EnumChildWindows(main, collect, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> visible;
    for (const HWND control : all)
        if (IsWindowVisible(control) && className(control) != L"#32770")
            visible.push_back(control);
    return visible;
}

// Memory in the installer's process, for the tree view's messages.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    ~RemoteBuffer() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    void* address() const { return address_; }
    void write(const void* bytes, size_t size, size_t offset = 0)
    {
        WriteProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, size, nullptr);
    }
    void read(void* bytes, size_t size, size_t offset = 0) const
    {
        ReadProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, size, nullptr);
    }

private:
    HANDLE process_;
    void* address_;
};

void printTree(HWND tree, HANDLE process)
{
    RECT client{};
    GetClientRect(tree, &client);
    RemoteBuffer remote(process, 4096);
    const HWND description = GetDlgItem(GetParent(tree), 1043);
    // The page takes no notice of the first item the mouse comes to: the
    // items are visited twice, and told the second time.
    for (int pass = 0; pass < 2; ++pass)
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        TVITEMW entry{};
        entry.mask = TVIF_TEXT | TVIF_HANDLE;
        entry.hItem = item;
        entry.pszText = reinterpret_cast<LPWSTR>(static_cast<char*>(remote.address()) + 1024);
        entry.cchTextMax = 256;
        remote.write(&entry, sizeof entry);
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.address()));
        wchar_t name[256] = {};
        remote.read(name, sizeof name - sizeof(wchar_t), 1024);
        // The item's text rectangle: in, the item; out, the rectangle.
        RECT rectangle{};
        remote.write(&item, sizeof item);
        SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote.address()));
        remote.read(&rectangle, sizeof rectangle);
        // The mouse over the item shows its description (a moment after it
        // came, at times).
        POINT centre{(rectangle.left + rectangle.right) / 2, (rectangle.top + rectangle.bottom) / 2};
        POINT onScreen = centre;
        ClientToScreen(tree, &onScreen);
        const std::wstring before = description == nullptr ? L"" : text(description);
        for (int attempt = 0; attempt < 20 && description != nullptr && text(description) == before; ++attempt) {
            SetCursorPos(onScreen.x, onScreen.y);
            SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
            Sleep(100);
        }
        if (pass == 1)
            std::printf("component: %s (%s); description: %s\n", toUtf8(name).c_str(),
                        rectangle.right <= client.right ? "fits" : "cut off",
                        description == nullptr ? "" : toUtf8(text(description)).c_str());
    }
}

void printPage(HWND main, HANDLE process, int number)
{
    std::printf("page %d\n", number);
    for (const HWND control : visibleControls(main)) {
        const std::wstring kind = className(control);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        if (kind == L"Button") {
            const bool check = (style & BS_TYPEMASK) == BS_AUTOCHECKBOX || (style & BS_TYPEMASK) == BS_CHECKBOX ||
                               (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON || (style & BS_TYPEMASK) == BS_RADIOBUTTON;
            std::printf("button %d: %s%s%s\n", GetDlgCtrlID(control), toUtf8(text(control)).c_str(),
                        check ? (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x]" : " [ ]") : "",
                        IsWindowEnabled(control) ? "" : " (disabled)");
        } else if (kind.rfind(L"RichEdit", 0) == 0 || kind.rfind(L"RICHEDIT", 0) == 0) {
            const std::wstring all = text(control);
            const size_t firstEnd = all.find_first_of(L"\r\n");
            size_t lastEnd = all.find_last_not_of(L"\r\n ");
            const size_t lastStart = lastEnd == std::wstring::npos ? 0 : all.find_last_of(L"\r\n", lastEnd) + 1;
            std::printf("text: %zu characters\nfirst line: %s\nlast line: %s\n", all.size(),
                        toUtf8(all.substr(0, firstEnd)).c_str(),
                        toUtf8(all.substr(lastStart, lastEnd == std::wstring::npos ? 0 : lastEnd - lastStart + 1)).c_str());
        } else if (kind == WC_TREEVIEWW) {
            printTree(control, process);
        } else if (!text(control).empty()) {
            std::printf("label: %s\n", toUtf8(text(control)).c_str());
        }
    }
    std::fflush(stdout);
}

HWND button(HWND main, const wchar_t* words)
{
    for (const HWND control : visibleControls(main))
        if (className(control) == L"Button" && text(control).find(words) != std::wstring::npos)
            return control;
    return nullptr;
}

}  // namespace

int main()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) {
        std::fprintf(stderr, "usage: installerWalk INSTALLER [--path-for-user]\n");
        return 2;
    }
    const bool pathForUser = count > 2 && std::wstring(arguments[2]) == L"--path-for-user";
    std::wstring line = L"\"" + std::wstring(arguments[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION installer{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &installer)) {
        std::fprintf(stderr, "installerWalk: cannot start the installer: error %lu\n", GetLastError());
        return 1;
    }
    std::wstring lastPage;
    std::wstring settling;
    int number = 0;
    const ULONGLONG deadline = GetTickCount64() + 240000;
    while (WaitForSingleObject(installer.hProcess, 300) == WAIT_TIMEOUT) {
        if (GetTickCount64() > deadline) {
            std::fprintf(stderr, "installerWalk: the installer got stuck on page %d\n", number);
            TerminateProcess(installer.hProcess, 1);
            return 1;
        }
        Search search{installer.dwProcessId, nullptr};
        EnumWindows(findMainWindow, reinterpret_cast<LPARAM>(&search));
        const HWND next = search.found == nullptr ? nullptr : GetDlgItem(search.found, 1);
        // A page is ready when its Next button is (the files page: once
        // the files are in).
        if (next == nullptr || !IsWindowEnabled(next))
            continue;
        std::wstring page;
        for (const HWND control : visibleControls(search.found))
            page += className(control) + L":" + text(control) + L"\n";
        // The Next just pressed has not turned the page yet, or the new one
        // is still being filled in: its controls must stay the same for a
        // moment.
        if (page == lastPage || page != settling) {
            settling = page;
            continue;
        }
        lastPage = page;
        printPage(search.found, installer.hProcess, ++number);
        if (pathForUser)
            if (const HWND forUser = button(search.found, L"current user"); forUser != nullptr)
                SendMessageW(forUser, BM_CLICK, 0, 0);
        PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(next));
    }
    DWORD status = 1;
    GetExitCodeProcess(installer.hProcess, &status);
    std::printf("installer ended: %lu\n", status);
    return static_cast<int>(status);
}
