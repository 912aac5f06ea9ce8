// Our layer giving the FBX calls the FBX loader makes, answered from an Assimp import: a
// manager owns everything made through it; the importer reads the file without any
// post-processing, so polygons stay polygons until the geometry converter triangulates them.
// Assimp collapses the FBX pivots into the node transforms, so geometric transforms are the
// identity. Assimp keeps one material per mesh, so its meshes are already split per material.
#pragma once

#include <assimp/matrix4x4.h>
#include <assimp/matrix4x4.inl>

#include <memory>
#include <string>
#include <vector>

struct aiScene;

namespace fbx_layer {

// The largest signed 64-bit value. It is the default time of EvaluateGlobalTransform, which
// ignores its time argument.
constexpr long long FBXSDK_TIME_INFINITE = 0x7fffffffffffffffLL;

// Also stands in for FbxDouble3 and FbxQuaternion, which are aliases and not separate types, so
// the compiler won't catch one passed as another and overloads can't tell them apart. The
// three-argument form leaves w at 0. Indexing is unchecked: i must be 0 to 3.
struct FbxVector4 {
    double data[4] = {0, 0, 0, 0};
    FbxVector4() = default;
    FbxVector4(double x, double y, double z, double w = 0) : data{x, y, z, w} {}
    double operator[](int i) const { return data[i]; }
    double& operator[](int i) { return data[i]; }
};
using FbxDouble3 = FbxVector4;
using FbxQuaternion = FbxVector4;

struct FbxVector2 {
    double data[2] = {0, 0};
    double operator[](int i) const { return data[i]; }
};

template <typename T>
struct FbxPropertyT {
    // Value-initialized, so a numeric property reads 0 until it is set.
    T value{};
    T Get() const { return value; }
};

// An affine transform, rows as Assimp keeps them.
class FbxAMatrix {
public:
    FbxAMatrix() = default;
    explicit FbxAMatrix(const aiMatrix4x4t<double>& m) : m_(m) {}
    // Translation, rotation (Euler degrees, XYZ order) and scaling.
    FbxAMatrix(const FbxVector4& t, const FbxVector4& r, const FbxVector4& s);
    // The right-hand transform acts first: (a * b).MultT(p) gives the same point as
    // a.MultT(b.MultT(p)), so a parent goes on the left of its child.
    FbxAMatrix operator*(const FbxAMatrix& other) const { return FbxAMatrix(m_ * other.m_); }
    FbxVector4 MultT(const FbxVector4& point) const;
    FbxVector4 GetT() const;
    FbxQuaternion GetQ() const;
    FbxVector4 GetS() const;

private:
    aiMatrix4x4t<double> m_;
};

class FbxManager;

class FbxObject {
public:
    // Must stay virtual: the manager deletes each object through an FbxObject pointer, and FbxCast
    // needs a polymorphic type for its dynamic_cast.
    virtual ~FbxObject() = default;
    // The pointer belongs to name_ and goes stale once set_name runs or the object is destroyed.
    const char* GetName() const { return name_.c_str(); }
    const char* GetNameOnly() const { return name_.c_str(); }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

class FbxFileTexture : public FbxObject {
public:
    const char* GetFileName() const { return file_.c_str(); }
    // Returns the same string as GetFileName; no separate relative path is kept.
    const char* GetRelativeFileName() const { return file_.c_str(); }
    std::string file_;
};

// The textures connected to a material property.
class FbxProperty {
public:
    // True even for the empty property FindProperty returns for an unknown name, so callers must
    // look at GetSrcObjectCount to learn whether there is a texture.
    bool IsValid() const { return true; }
    int GetSrcObjectCount() const { return static_cast<int>(textures_.size()); }
    FbxFileTexture* GetSrcObject(int index) const;
    // Non-owning, so copying a property copies the pointers and both copies refer to the same
    // textures.
    std::vector<FbxFileTexture*> textures_;
};

class FbxSurfaceMaterial : public FbxObject {
public:
    static const char* sDiffuse;
    // Returns a copy: adding textures to the result leaves the material's diffuse_ unchanged.
    FbxProperty FindProperty(const char* name) const;
    FbxProperty diffuse_;
};

class FbxSurfacePhong : public FbxSurfaceMaterial {
public:
    FbxPropertyT<FbxDouble3> Ambient, Diffuse, Specular;
    FbxPropertyT<double> Shininess, TransparencyFactor;
};

class FbxNodeAttribute : public FbxObject {
public:
    // FbxMesh reports eMesh and FbxCamera eCamera. A node without an attribute holds a null
    // pointer, not an eNull object, so test the pointer before asking for the type.
    enum EType { eUnknown = 0, eNull = 1, eMesh = 4, eCamera = 7 };
    virtual EType GetAttributeType() const = 0;
};

class FbxLayerElement {
public:
    enum EMappingMode { eNone = 0, eByControlPoint = 1, eByPolygonVertex = 2, eByPolygon = 3,
                        eByEdge = 4, eAllSame = 5 };
    enum EType { eMaterial = 2, eTextureDiffuse = 5 };
};

class FbxLayerElementMaterial {
public:
    // One material covers the whole mesh, so entry 0 of the index array holds for every polygon
    // and must not be looked up by polygon number.
    FbxLayerElement::EMappingMode GetMappingMode() const { return FbxLayerElement::eAllSame; }
    // Indices into the node's materials.
    const std::vector<int>& GetIndexArray() const { return indices_; }
    // Starts with the single entry 0, the first material in the node's materials_, which matches
    // the eAllSame mapping.
    std::vector<int> indices_{0};
};

class FbxLayer {
public:
    FbxLayerElementMaterial* GetMaterials() { return &materials_; }
    FbxLayerElementMaterial materials_;
};

class FbxGeometryElementUV {
public:
    const std::vector<FbxVector2>& GetDirectArray() const { return uvs_; }
    std::vector<FbxVector2> uvs_;
};

class FbxMesh : public FbxNodeAttribute {
public:
    EType GetAttributeType() const override { return eMesh; }
    int GetPolygonVertexCount() const;
    int GetPolygonCount() const { return static_cast<int>(polygons_.size()); }
    int GetPolygonSize(int polygon) const;
    int GetPolygonVertex(int polygon, int corner) const;
    // Points into points_, so it is invalidated when that vector reallocates. The array carries no
    // length; the entries of polygons_ are the indices to use with it.
    const FbxVector4* GetControlPoints() const { return points_.data(); }
    bool GetPolygonVertexNormal(int polygon, int corner, FbxVector4& normal) const;
    FbxGeometryElementUV* GetElementUV(int index);
    // Texture coordinates are kept per control point.
    int GetTextureUVIndex(int polygon, int corner, FbxLayerElement::EType = FbxLayerElement::eTextureDiffuse) const
    {
        // Points and texture coordinates share one index, so the result is used on both points_
        // and uvs_. It is -1 for a bad polygon or corner, and it is returned even when the mesh
        // has no coordinates, so check GetElementUV(0) for null first.
        return GetPolygonVertex(polygon, corner);
    }
    FbxLayer* GetLayer(int index, FbxLayerElement::EType type);
    // Polygons of three corners or more become fans; points and lines are dropped.
    void triangulate();

    std::vector<FbxVector4> points_;
    // Runs parallel to points_: a corner's control point index also selects its normal. If it is
    // empty or too short, GetPolygonVertexNormal returns false.
    std::vector<FbxVector4> normals_;
    // One list per polygon, in corner order, each entry an index into points_.
    std::vector<std::vector<int>> polygons_;
    // Null when the mesh has no texture coordinates, which GetElementUV passes on to the caller.
    std::unique_ptr<FbxGeometryElementUV> uv_;
    FbxLayer layer_;
};

class FbxCamera : public FbxNodeAttribute {
public:
    EType GetAttributeType() const override { return eCamera; }
    double GetNearPlane() const { return near_; }
    double GetFarPlane() const { return far_; }
    FbxPropertyT<FbxDouble3> Position, InterestPosition;
    FbxPropertyT<double> FieldOfView;
    double near_ = 0.0, far_ = 0.0;
};

class FbxNode : public FbxObject {
public:
    enum EPivotSet { eSourcePivot = 0, eDestinationPivot = 1 };
    FbxNodeAttribute* GetNodeAttribute() const { return attribute_; }
    FbxMesh* GetMesh() const;
    FbxCamera* GetCamera() const;
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    FbxNode* GetChild(int index) const;
    int GetMaterialCount() const { return static_cast<int>(materials_.size()); }
    FbxSurfaceMaterial* GetMaterial(int index) const;
    FbxAMatrix& EvaluateGlobalTransform(long long = FBXSDK_TIME_INFINITE,
                                        EPivotSet = eSourcePivot, bool = false, bool = false)
    {
        // Nothing is evaluated: the time, pivot set and flags are ignored and the stored matrix
        // comes back by reference, so a caller that writes to it changes the node.
        return global_;
    }
    FbxVector4 GetGeometricTranslation(EPivotSet) const { return FbxVector4(0, 0, 0); }
    FbxVector4 GetGeometricRotation(EPivotSet) const { return FbxVector4(0, 0, 0); }
    // One, not zero, so that a matrix built from the three geometric parts is the identity; a zero
    // scale would collapse every point onto the origin.
    FbxVector4 GetGeometricScaling(EPivotSet) const { return FbxVector4(1, 1, 1); }

    FbxNodeAttribute* attribute_ = nullptr;
    // Plain pointers that the node never deletes, as with attribute_ and materials_.
    std::vector<FbxNode*> children_;
    std::vector<FbxSurfaceMaterial*> materials_;
    FbxAMatrix global_;
};

class FbxScene : public FbxObject {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);
    FbxNode* GetRootNode() const { return root_; }
    // Null until a node tree is attached, so a newly created scene has no root.
    FbxNode* root_ = nullptr;
    std::vector<FbxMesh*> meshes_;
};

class FbxIOSettings : public FbxObject {
public:
    static FbxIOSettings* Create(FbxManager* manager, const char* name);
    // Accepts any option and discards it, so settings have no effect through this call.
    void SetBoolProp(const char*, bool) {}
};

class FbxImporter : public FbxObject {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    // Reads the file; false when Assimp cannot.
    bool Initialize(const char* path, int format = -1, FbxIOSettings* settings = nullptr);
    // Builds the scene's node tree from what Initialize read.
    bool Import(FbxScene* scene);
    // Does nothing because the manager owns what make() returns; deleting here would have such an
    // object freed twice.
    void Destroy() {}

private:
    friend class FbxManager;
    FbxManager* manager_ = nullptr;
};

class FbxGeometryConverter {
public:
    explicit FbxGeometryConverter(FbxManager*) {}
    bool Triangulate(FbxScene* scene, bool replace, bool legacy = false);
    bool SplitMeshesPerMaterial(FbxScene* scene, bool replace);
};

// Owns every object made through it and the Assimp import behind them.
class FbxManager {
public:
    // The constructor and destructor are private, so a manager lives on the heap, made here and
    // ended with Destroy, after which every pointer obtained from make() dangles.
    static FbxManager* Create();
    void Destroy();
    void SetIOSettings(FbxIOSettings* settings) { settings_ = settings; }
    FbxIOSettings* GetIOSettings() const { return settings_; }

    template <typename T>
    T* make()
    {
        // T must derive from FbxObject and have a default constructor. The returned pointer is for
        // use only and must not be deleted by the caller.
        T* object = new T;
        objects_.emplace_back(object);
        return object;
    }
    struct Import;
    // A single slot, so a manager holds one import at a time. Declared before objects_, it is
    // destroyed after them.
    std::unique_ptr<Import> import_;

private:
    FbxManager();
    ~FbxManager();
    // Elements may be destroyed in any order, so an object's destructor must not follow its
    // pointers to other objects.
    std::vector<std::unique_ptr<FbxObject>> objects_;
    // Not owned through this pointer; null until SetIOSettings is called.
    FbxIOSettings* settings_ = nullptr;
};

template <typename T>
T* FbxCast(FbxObject* object)
{
    // Gives null both for a null object and for one of another kind, so one check on the result
    // covers both.
    return dynamic_cast<T*>(object);
}

}  // namespace fbx_layer
