// The reference renderer: the least program that does the viewer's GL work
// for one frame, in a bare loop. Same pixel format, fixed state, client size,
// arrays (read from the same three files) and overlay font calls; nothing
// else runs between frames. With --vbo the arrays go into buffer objects
// once, to show what the client-array design costs on this renderer.
// Usage: referenceRenderer FOLDER [--vbo] [WIDTH HEIGHT]
//        referenceRenderer --renderer   (prints the GL renderer and version)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/freeglut.h>
#include <GLFW/glfw3.h>

#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"

namespace {

void* readWhole(const std::string& path, size_t bytes)
{
    void* block = std::calloc(1, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (block == nullptr || file == nullptr) {
        std::fprintf(stderr, "referenceRenderer: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::fread(block, 1, bytes, file);
    std::fclose(file);
    return block;
}

long fileLength(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "referenceRenderer: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void drawText(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        glutBitmapCharacter(GLUT_BITMAP_9_BY_15, static_cast<unsigned char>(*c));
}

void drawOverlay(double fps, int numVerts)
{
    static const GLubyte kNoBits = 0;
    char text[64];
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -1, 1);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glRasterPos2f(1, 1);
    glBitmap(0, 0, 0, 0, -90, 15, &kNoBits);
    std::snprintf(text, sizeof text, "fps %.1f", fps);
    drawText(text);
    glRasterPos2f(0, 1);
    glBitmap(0, 0, 0, 0, 10, 15, &kNoBits);
    std::snprintf(text, sizeof text, "%d verts", numVerts);
    drawText(text);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Copies the three arrays into buffer objects and points the arrays there.
void useBufferObjects(const void* vertices, const void* normals, const void* colors, size_t count)
{
    auto genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(glfwGetProcAddress("glGenBuffers"));
    auto bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(glfwGetProcAddress("glBindBuffer"));
    auto bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(glfwGetProcAddress("glBufferData"));
    GLuint buffers[3];
    genBuffers(3, buffers);
    bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    bufferData(GL_ARRAY_BUFFER, count * sizeof(Vector3), vertices, GL_STATIC_DRAW);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    bindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    bufferData(GL_ARRAY_BUFFER, count * sizeof(Vector3), normals, GL_STATIC_DRAW);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    bindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    bufferData(GL_ARRAY_BUFFER, count * sizeof(Color4), colors, GL_STATIC_DRAW);
    glColorPointer(3, GL_FLOAT, sizeof(Color4), nullptr);
    bindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: referenceRenderer FOLDER [--vbo] [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool printRenderer = folder == "--renderer";
    int next = 2;
    const bool bufferObjects = argc > next && std::strcmp(argv[next], "--vbo") == 0;
    next += bufferObjects ? 1 : 0;
    const int width = argc > next + 1 ? std::atoi(argv[next]) : 648;
    const int height = argc > next + 1 ? std::atoi(argv[next + 1]) : 507;

    // The same pixel format and context as the viewer's.
    if (glfwInit() != GLFW_TRUE)
        return 1;
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(width, height, "reference", nullptr, nullptr);
    if (window == nullptr)
        return 1;
    glfwMakeContextCurrent(window);
    if (printRenderer) {
        std::printf("%s, OpenGL %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
        return 0;
    }
    glutInit(&argc, argv);  // the bitmap font needs it; no GLUT window is made

    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.5f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    const size_t count = static_cast<size_t>(std::nearbyint(fileLength(folder + "/" + kVerticesFile) / 12.0));
    void* vertices = readWhole(folder + "/" + kVerticesFile, count * sizeof(Vector3));
    void* normals = readWhole(folder + "/" + kNormalsFile, count * sizeof(Vector3));
    void* colors = readWhole(folder + "/" + kColorsFile, count * sizeof(Color4));

    // The start camera, fixed: the view goes into the projection matrix.
    const double yaw = -4.050008f, pitch = -87.81251f;
    const double eyeX = 982.6245f, eyeY = 24.0f, eyeZ = -2327.377f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(width) / height, 0.1, 10000);
    gluLookAt(eyeX, eyeY, eyeZ, eyeX + std::cos(yaw), eyeY + std::sin(pitch), eyeZ + std::sin(yaw), 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (bufferObjects) {
        useBufferObjects(vertices, normals, colors, count);
        std::free(vertices);
        std::free(normals);
        std::free(colors);
    } else {
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glNormalPointer(GL_FLOAT, 0, normals);
        glColorPointer(3, GL_FLOAT, sizeof(Color4), colors);
    }

    // The frame rate shown is measured over 60 frames, as the viewer does.
    double fps = 0, windowStart = now();
    int frames = 0;
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
        drawOverlay(fps, static_cast<int>(count));
        glfwSwapBuffers(window);
        if (++frames == 60) {
            const double end = now();
            fps = frames / (end - windowStart);
            windowStart = end;
            frames = 0;
        }
    }
    return 0;
}
