/*
 * Builds a small Assimp scene in memory, exports it as text FBX, and holds a camera file as a
 * string constant. The export asks two helpers for one material and one four-cornered mesh, hangs
 * the mesh below a chain of nodes, and passes the finished scene to Assimp's exporter. What is
 * allocated with new here ends up owned by the scene on the stack, whose destructor frees it
 * whether the export succeeds or fails.
 */
#include "tests/plugins/fbx/fbx_files.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

namespace fbx_files {

namespace {

aiMaterial* quad_material(const std::string& material_name)
{
    aiMaterial* material = new aiMaterial;
    const aiString name(material_name);
    // AddProperty copies the value into the material, so the locals need not outlive this
    // function.
    material->AddProperty(&name, AI_MATKEY_NAME);
    const aiColor3D diffuse(0.25f, 0.5f, 0.75f);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    const aiColor3D specular(0.5f, 0.5f, 0.5f);
    material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    return material;
}

aiMesh* quad_mesh(float size)
{
    aiMesh* mesh = new aiMesh;
    mesh->mName = "quad";
    mesh->mNumVertices = 4;
    mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    mesh->mNormals = new aiVector3D[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 4;
    mesh->mFaces[0].mIndices = new unsigned int[4]{0, 1, 2, 3};
    // Assimp counts a face of more than three indices as a polygon, so this flag has to agree with
    // the four indices above.
    mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
    return mesh;
}

}  // namespace

bool export_quad_scene(const std::string& path, const QuadScene& quad, std::string* error)
{
    aiScene scene;
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{quad_material(quad.material_name)};
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1]{quad_mesh(quad.size)};

    scene.mRootNode = new aiNode("root");
    aiNode* null_node = new aiNode("null");
    aiNode* mesh_node = new aiNode("quad");
    mesh_node->mNumMeshes = 1;
    mesh_node->mMeshes = new unsigned int[1]{0};
    aiMatrix4x4::Translation(aiVector3D(quad.offset[0], quad.offset[1], quad.offset[2]),
                             mesh_node->mTransformation);
    if (quad.inner) {
        aiNode* inner = new aiNode("inner");
        inner->mNumMeshes = 1;
        // The same index 0 as in the quad's node: both nodes place the one mesh of the scene.
        inner->mMeshes = new unsigned int[1]{0};
        // Relative to the quad's node: with an offset of (5, 0, 0) the inner square lands at x = 5
        // + 1 = 6.
        aiMatrix4x4::Translation(aiVector3D(1, 0, 0), inner->mTransformation);
        mesh_node->addChildren(1, &inner);
    }
    null_node->addChildren(1, &mesh_node);
    scene.mRootNode->addChildren(1, &null_node);

    Assimp::Exporter exporter;
    if (exporter.Export(&scene, "fbxa", path) == AI_SUCCESS)
        return true;
    // The caller may pass null for the error; on success the string is left untouched.
    if (error)
        *error = exporter.GetErrorString();
    return false;
}

// The rotations turn the x axis towards the origin: 53.300774 degrees about y gives (0.598, 0,
// -0.802), then -116.565051 about z gives (-0.267, -0.535, -0.802), which is (-1, -2, -3) /
// sqrt(14). Change the position and both angles must be worked out again.
const char* const CAMERA_FBX = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "", 1
		P: "UpAxisSign", "int", "Integer", "", 1
		P: "FrontAxis", "int", "Integer", "", 2
		P: "FrontAxisSign", "int", "Integer", "", 1
		P: "CoordAxis", "int", "Integer", "", 0
		P: "CoordAxisSign", "int", "Integer", "", 1
		P: "UnitScaleFactor", "double", "Number", "", 1
	}
}
Objects:  {
	NodeAttribute: 2000, "NodeAttribute::eye", "Camera" {
		Properties70:  {
			P: "Position", "Vector", "", "A", 1, 2, 3
			P: "InterestPosition", "Vector", "", "A", 0, 0, 0
			P: "FieldOfView", "FieldOfView", "", "A", 60
			P: "NearPlane", "double", "Number", "", 0.5
			P: "FarPlane", "double", "Number", "", 500
		}
		TypeFlags: "Camera"
	}
	Model: 3000, "Model::eye", "Camera" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A", 1, 2, 3
			P: "Lcl Rotation", "Lcl Rotation", "", "A", 0, 53.300774, -116.565051
		}
	}
}
Connections:  {
	C: "OO", 3000, 0
	C: "OO", 2000, 3000
}
)";

}  // namespace fbx_files
