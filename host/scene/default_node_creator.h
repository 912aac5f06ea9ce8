// The default scene nodes. Each makes a node of its kind with its defaults and, for the kinds
// that carry one, a fresh engine object bound to it (the node takes the object's id and name),
// and files it in the store, which owns it from then on. Null, with an error logged, without a
// store to file it in.
#pragma once

namespace qoz {

class SceneData;
class SceneNodeWindow;
class SceneNodeScript;
class SceneNodeObject;
class SceneNodeCamera;
class SceneNodeGpuProgram;
class SceneNodeTexture;
class SceneNodeMaterial;
class SceneNodeMesh;
class SceneNodeModel;
class SceneNodeFont;
class SceneNodeVertexPool;
class SceneNodePolyline;
class SceneNodeSpline;
class SceneNodeSkybox;
class SceneNodeParticleSystem;
class SceneNodeLight;
class SceneNodeLedBar;
class SceneNodeGrid;
class SceneNodeGpuBuffer;

class DefaultNodeCreator {
public:
    static SceneNodeWindow* window(SceneData* store);
    static SceneNodeScript* script(SceneData* store);
    static SceneNodeObject* object(SceneData* store);
    static SceneNodeCamera* camera(SceneData* store);
    static SceneNodeGpuProgram* gpu_program(SceneData* store);
    static SceneNodeTexture* texture(SceneData* store);
    static SceneNodeMaterial* material(SceneData* store);
    static SceneNodeMesh* mesh(SceneData* store);
    static SceneNodeModel* model(SceneData* store);
    static SceneNodeFont* font(SceneData* store);
    static SceneNodeVertexPool* vertex_pool(SceneData* store);
    static SceneNodePolyline* polyline(SceneData* store);
    static SceneNodeSpline* spline(SceneData* store);
    static SceneNodeSkybox* skybox(SceneData* store);
    static SceneNodeParticleSystem* particle_system(SceneData* store);
    static SceneNodeLight* light(SceneData* store);
    static SceneNodeLedBar* led_bar(SceneData* store);
    static SceneNodeGrid* grid(SceneData* store);
    static SceneNodeGpuBuffer* gpu_buffer(SceneData* store);
};

}  // namespace qoz
