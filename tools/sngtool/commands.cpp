// The table of sngtool commands.
#include "tools/sngtool/commands.h"

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
    };
    return table;
}
