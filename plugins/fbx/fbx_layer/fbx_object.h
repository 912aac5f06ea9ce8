// The base of every object a manager of our FBX layer makes: a name, and the cast between kinds.
#pragma once

#include <string>

namespace fbx_layer {

class FbxObject {
public:
    virtual ~FbxObject() = default;
    const char* GetName() const { return name_.c_str(); }
    const char* GetNameOnly() const { return name_.c_str(); }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

template <typename T>
T* FbxCast(FbxObject* object)
{
    return dynamic_cast<T*>(object);
}

}  // namespace fbx_layer
