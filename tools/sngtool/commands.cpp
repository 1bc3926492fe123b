// The table of sngtool commands.
#include "tools/sngtool/commands.h"

#include "tools/sngtool/demoScene.h"

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"demo", "demo DIR", "write the default scene (terrain, lake, landmarks) into DIR", runDemo},
    };
    return table;
}
