// Client-side vertex arrays of any size on WebGL. Emscripten's fixed-function
// emulation copies client arrays into a vertex buffer at every draw, but
// takes at most GL_MAX_TEMP_BUFFER_SIZE bytes a draw, and arrays that lie
// apart (positions, normals and colours each in their own, as the viewer's
// do) it first interleaves in JavaScript, a value at a time. So glDrawArrays
// here interleaves float arrays itself, a run of whole triangles at a time
// that fits the emulation's buffer, and has the emulation draw each run from
// that one interleaved array: the program's one draw call becomes a few
// WebGL draws inside GL, as a desktop driver splits a large one.
#include <algorithm>
#include <cstring>
#include <vector>

#include <GL/gl.h>

extern "C" {
// The emulation's own entry points, which the names below stand in for.
void emscripten_glEnableClientState(GLenum array);
void emscripten_glDisableClientState(GLenum array);
void emscripten_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void emscripten_glNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void emscripten_glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
}

namespace {

// The emulation's buffer, the build's GL_MAX_TEMP_BUFFER_SIZE.
constexpr size_t kMostBytesADraw = SNGVIEW_GL_MAX_TEMP_BUFFER_SIZE;

struct ClientArray {
    bool enabled = false;
    GLint size = 0;  // components a vertex
    GLenum type = 0;
    GLsizei stride = 0;
    const void* pointer = nullptr;

    size_t bytes() const { return static_cast<size_t>(size) * sizeof(GLfloat); }
    const unsigned char* vertex(size_t index) const
    {
        const size_t step = stride != 0 ? static_cast<size_t>(stride) : bytes();
        return static_cast<const unsigned char*>(pointer) + index * step;
    }
};

ClientArray vertexArray, normalArray, colorArray;
// Set while some other client array (texture coordinates, say) is on: the
// emulation then gets the draw as it is.
int otherArraysEnabled = 0;

ClientArray* arrayFor(GLenum array)
{
    switch (array) {
    case GL_VERTEX_ARRAY: return &vertexArray;
    case GL_NORMAL_ARRAY: return &normalArray;
    case GL_COLOR_ARRAY: return &colorArray;
    default: return nullptr;
    }
}

void pointEmulationAt(const ClientArray& vertex, const ClientArray& normal, const ClientArray& color)
{
    if (vertex.enabled)
        emscripten_glVertexPointer(vertex.size, vertex.type, vertex.stride, vertex.pointer);
    if (normal.enabled)
        emscripten_glNormalPointer(normal.type, normal.stride, normal.pointer);
    if (color.enabled)
        emscripten_glColorPointer(color.size, color.type, color.stride, color.pointer);
}

bool interleavable(const ClientArray& array)
{
    return !array.enabled || (array.type == GL_FLOAT && array.pointer != nullptr);
}

// Draws `count` vertices from `first` in runs from one interleaved copy.
void drawInterleaved(GLenum mode, GLint first, GLsizei count)
{
    const ClientArray* arrays[3] = {&vertexArray, &normalArray, &colorArray};
    size_t vertexBytes = 0;
    for (const ClientArray* array : arrays)
        vertexBytes += array->enabled ? array->bytes() : 0;
    // Whole triangles (or points or lines) in each run.
    const size_t perPrimitive = mode == GL_TRIANGLES ? 3 : mode == GL_LINES ? 2 : 1;
    const size_t run = std::max<size_t>(kMostBytesADraw / vertexBytes / perPrimitive, 1) * perPrimitive;

    static std::vector<unsigned char> interleaved;
    interleaved.resize(std::min(run, static_cast<size_t>(count)) * vertexBytes);
    ClientArray staged[3];
    size_t offset = 0;
    for (int a = 0; a < 3; ++a) {
        staged[a] = *arrays[a];
        if (!staged[a].enabled)
            continue;
        staged[a].stride = static_cast<GLsizei>(vertexBytes);
        staged[a].pointer = interleaved.data() + offset;
        offset += staged[a].bytes();
    }
    pointEmulationAt(staged[0], staged[1], staged[2]);
    for (size_t start = 0; start < static_cast<size_t>(count); start += run) {
        const size_t vertices = std::min(run, static_cast<size_t>(count) - start);
        unsigned char* out = interleaved.data();
        for (size_t v = first + start, end = v + vertices; v < end; ++v) {
            for (const ClientArray* array : arrays) {
                if (array->enabled) {
                    std::memcpy(out, array->vertex(v), array->bytes());
                    out += array->bytes();
                }
            }
        }
        emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
    }
    pointEmulationAt(vertexArray, normalArray, colorArray);
}

}  // namespace

extern "C" {

void glEnableClientState(GLenum array)
{
    if (ClientArray* tracked = arrayFor(array))
        tracked->enabled = true;
    else
        ++otherArraysEnabled;
    emscripten_glEnableClientState(array);
}

void glDisableClientState(GLenum array)
{
    if (ClientArray* tracked = arrayFor(array))
        tracked->enabled = false;
    else if (otherArraysEnabled > 0)
        --otherArraysEnabled;
    emscripten_glDisableClientState(array);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    vertexArray = {vertexArray.enabled, size, type, stride, pointer};
    emscripten_glVertexPointer(size, type, stride, pointer);
}

void glNormalPointer(GLenum type, GLsizei stride, const void* pointer)
{
    normalArray = {normalArray.enabled, 3, type, stride, pointer};
    emscripten_glNormalPointer(type, stride, pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    colorArray = {colorArray.enabled, size, type, stride, pointer};
    emscripten_glColorPointer(size, type, stride, pointer);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    const bool splittable = mode == GL_TRIANGLES || mode == GL_LINES || mode == GL_POINTS;
    if (count <= 0 || first < 0 || !vertexArray.enabled || otherArraysEnabled > 0 || !splittable ||
        !interleavable(vertexArray) || !interleavable(normalArray) || !interleavable(colorArray)) {
        emscripten_glDrawArrays(mode, first, count);
        return;
    }
    drawInterleaved(mode, first, count);
}

}  // extern "C"
