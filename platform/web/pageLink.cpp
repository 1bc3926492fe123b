// The page's hooks: the error report and the end of the program shown
// beside the canvas, and the settings the page started the viewer with.
#include "platform/web/pageLink.h"

#include <cstdlib>

#include <emscripten.h>

#include "platform/platform.h"

namespace {

EM_JS(void, pageReportError, (const char* line), {
    const text = UTF8ToString(line);
    console.error(text);
    if (Module["reportError"])
        Module["reportError"](text);
});

EM_JS(void, pageStopped, (int status), {
    if (Module["onStopped"])
        Module["onStopped"](status);
});

EM_JS(char*, pageText, (const char* name), {
    const value = Module[UTF8ToString(name)];
    if (typeof value != "string")
        return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

// The decimal separator of the user's first language, as the browser formats
// numbers in it: the languages the user set in the browser stand for the
// desktop's regional settings.
EM_JS(int, browserDecimalSeparator, (), {
    const part = new Intl.NumberFormat(navigator.languages).formatToParts(1.5).find(p => p.type == "decimal");
    return part && part.value.length == 1 ? part.value.charCodeAt(0) : 46;
});

}  // namespace

namespace platform {

void tellPageStopped(int status)
{
    pageStopped(status);
}

std::string pageSetting(const char* name)
{
    char* text = pageText(name);
    if (text == nullptr)
        return {};
    std::string value(text);
    std::free(text);
    return value;
}

void reportError(const std::string& line)
{
    pageReportError(line.c_str());
}

char decimalSeparator()
{
    const int separator = browserDecimalSeparator();
    // The bitmap font shows printable ASCII only.
    return separator > ' ' && separator < 0x7f ? static_cast<char>(separator) : '.';
}

}  // namespace platform
