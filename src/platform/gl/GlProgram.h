#pragma once

#include <string>

namespace wk {

// One linked GLSL program. Compile and link errors throw wk::PlatformError with the GL log.
class GlProgram {
public:
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
    virtual ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const;
    unsigned id() const { return program_; }
    // -1 when the uniform does not exist or was optimised away.
    int uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

}  // namespace wk
