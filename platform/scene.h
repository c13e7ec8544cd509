// A loaded scene: a name and its root objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
class Transform;

// A loaded scene: a name and its root objects.
class Scene {
public:
    std::string name;
    std::string path;
    bool isLoaded = false;
    int buildIndex = -1;
    const std::vector<GameObject*>& roots() const {
        Compact();
        return roots_;
    }
    int handle() const { return handle_; }
    // Being removed: its objects are going, with those created in it meanwhile.
    bool isUnloading() const { return unloading_; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    void Compact() const;  // drops the gaps removed roots leave
    mutable std::vector<GameObject*> roots_;
    mutable bool gaps_ = false;
    int handle_ = 0;
    bool unloading_ = false;
};

}  // namespace engine
