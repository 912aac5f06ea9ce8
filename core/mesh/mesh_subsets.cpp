// Mesh: material subsets, the faces of each material of the object drawn with that material.
// The table lives in the mesh data, beside the faces whose material ids it was built from.
#include <new>

#include "core/base/log_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_subset.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// A subset whose material no face uses keeps its initial range, which the renderer reads as
// "every face to the end": such a subset must never be made current.
bool has_faces(const MaterialSubset& subset)
{
    return subset.first_face <= subset.last_face && subset.last_face != MaterialSubset().last_face;
}

// Runs `draw` with subset i current, for a subset that has faces; nothing otherwise.
template <class Draw>
void draw_with_subset(MeshData* data, unsigned long i, Draw draw)
{
    if (!data || i >= data->num_material_subsets || !has_faces(data->material_subsets[i]))
        return;
    data->current_subset = &data->material_subsets[i];
    draw();
    data->current_subset = nullptr;
}

void free_subsets(MeshData& data)
{
    delete[] data.material_subsets;
    data.material_subsets = nullptr;
    data.num_material_subsets = 0;
    data.current_subset = nullptr;
}

}  // namespace

void Mesh::init_subsets()
{
    if (!data_)
        return;
    free_subsets(*data_);
    const uint64_t count = get_num_materials();
    if (count == 0)
        return;
    MaterialSubset* subsets = new (std::nothrow) MaterialSubset[count];
    if (!subsets) {
        LogMgr::get()->tracef_error("Mesh %s::%d - material subsets allocation failed (%lu subsets).",
                                    get_name(), getid(), static_cast<unsigned long>(count));
        return;
    }
    data_->material_subsets = subsets;
    data_->num_material_subsets = count;
    for (uint64_t k = 0; k < count; ++k)
        _init_material_subset(k, &subsets[k]);
}

bool Mesh::_init_material_subset(unsigned long material_index, MaterialSubset* subset)
{
    Material* material = get_material_by_index(material_index);
    if (!subset || !material)
        return false;
    const int32_t id = material->getid();
    subset->material_id = static_cast<uint32_t>(id);

    const int32_t* face_ids = data_ ? data_->get_face_material_ids() : nullptr;
    const uint64_t num_faces = face_ids ? data_->get_num_faces() : 0;
    uint64_t first = 0;
    while (first < num_faces && face_ids[first] != id)
        ++first;
    if (first == num_faces)
        return false;
    uint64_t last = num_faces - 1;
    while (face_ids[last] != id)
        --last;
    // A material on a single face gets the range of that face: first may equal last.
    subset->first_face = static_cast<uint32_t>(first);
    subset->last_face = static_cast<uint32_t>(last);
    return true;
}

unsigned long Mesh::get_num_subsets()
{
    return data_ ? static_cast<unsigned long>(data_->num_material_subsets) : 0;
}

void Mesh::render_subset(Renderer* renderer, unsigned long i)
{
    draw_with_subset(data_, i, [&] { _render(renderer); });
}

void Mesh::render_subset_geometry(Renderer* renderer, unsigned long i)
{
    draw_with_subset(data_, i, [&] { render_geometry(renderer); });
}

void Mesh::render_subset_geometry_draw(Renderer* renderer, unsigned long i)
{
    draw_with_subset(data_, i, [&] { render_geometry_draw(renderer); });
}

}  // namespace vyk
