// The table of sngtool commands.
#include "tools/sngtool/commands.h"

#include "tools/sngtool/demo/demoScene.h"
#include "tools/sngtool/convert/convertCommand.h"
#include "tools/sngtool/info/meshInfo.h"
#include "tools/sngtool/view/viewCommand.h"

// Pairs each sngtool command's name with its usage line, its help text and the function that runs
// it. A caller can look a name up here, call the entry's `run` with the remaining arguments and
// take its result as the exit status, while the same entries supply the usage text. A new command
// therefore needs an entry here and a function of that signature. The help for view points to
// convert's options instead of repeating them, so an option added to convert has to be described
// only in convert's entry.
const std::vector<Command>& commands()
{
    // Built on the first call and kept until the program ends. Fields go by position: name,
    // synopsis, summary, function. The first three are all strings, so swapping two of them would
    // still compile. Adjacent literals join into one string, which is why the first half of
    // convert's synopsis ends in a space. Later lines of a summary bring their own six-space
    // indent.
    static const std::vector<Command> table = {
        {"demo", "demo DIR", "write the default scene (terrain, lake, landmarks) into DIR", runDemo},
        {"convert",
         "convert INPUT DIR [--keep-winding] [--one-sided] [--flat] [--crease DEG] [--no-shade] [--no-fit] [--up y|z] "
         "[--threads N]",
         "write Vertices.sng, Normals.sng and Colors.sng for a model file into DIR\n"
         "      (OBJ with .mtl colours, PLY, STL, glTF 2.0 .gltf/.glb, OFF and the other\n"
         "      formats assimp reads); the files there are replaced only when all three\n"
         "      are complete\n"
         "      --keep-winding  keep the file's winding (default: turn every triangle so the\n"
         "                      side seen from outside the model faces the viewer, whatever\n"
         "                      the file's winding); warns when the kept one shows mostly\n"
         "                      the inside\n"
         "      --one-sided     write each triangle once (default: a thin surface, seen\n"
         "                      about as often from both sides, is written twice, once\n"
         "                      for each side)\n"
         "      --flat          face normals (default: the file's, else smooth ones; all\n"
         "                      toward the side shown)\n"
         "      --crease DEG    smooth normals blend faces that meet at up to DEG degrees,\n"
         "                      0 to 180 (default 60: sharper edges stay sharp); for\n"
         "                      files without normals, STL's facet normals included\n"
         "      --no-shade      flat colours (default: bake in a fixed light, since the\n"
         "                      viewer draws without lighting)\n"
         "      --no-fit        keep the file's coordinates (default: scale and place the\n"
         "                      model upright in front of the viewer's start camera)\n"
         "      --up y|z        the file's up axis, for fitting (default y)\n"
         "      --threads N     convert on N threads (default: as many as the processors\n"
         "                      sngtool may run on)",
         convertCommand},
        {"view", "view MODEL [convert's options]",
         "convert MODEL into a private temporary folder beside a copy of sngview, run\n"
         "      the viewer there, remove the folder afterwards and exit with the\n"
         "      viewer's status; sngview is looked for beside sngtool, in\n"
         "      ../lib/sngview/ and two folders up (the build tree)",
         viewCommand},
        {"info", "info DIR [--json]",
         "report what the viewer will load from DIR: file sizes and whole records,\n"
         "      vertex and triangle counts, short or long files, non-finite values,\n"
         "      degenerate triangles, triangles written for both sides, bounds, and how\n"
         "      many triangles the start camera sees from their visible side; reads only",
         infoCommand},
    };
    // The reference stays valid after the return because the table is static.
    return table;
}
