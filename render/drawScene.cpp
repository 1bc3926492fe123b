// The scene pass: the arrays are used in place every frame; nothing is
// uploaded or cached on the GL side.
#include "render/drawScene.h"

#include <GL/gl.h>

void drawScene(const MeshArrays& mesh, const double& fps)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (mesh.numVerts > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        // r, g and b of each Color4; its a is skipped.
        glColorPointer(3, GL_FLOAT, sizeof(Color4), mesh.colors.data());
        glDrawArrays(GL_TRIANGLES, 0, mesh.numVerts);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    drawStats(fps, mesh.numVerts);
}
