// A generated person: the identity and faces of a stopped driver or of a wanted suspect.
#pragma once

#include <string>

// Faces are sprite names: an interface image shows one by setting its `sprite` to it.
struct Driver {
    int id = 0;                  // row id in car_driver
    int car_type = 0;            // vehicle kind of that row
    std::string pic;             // face image name
    std::string photo;           // face for the paper documents
    std::string pdaPhoto;        // face for the police database screen
    std::string pdaPhotoRandom;  // database face of some other row
    std::string photoRandom;     // document face of some other row
    int sex = 0;                 // 1 male, 2 female
    int nationality = 0;
    std::string name;     // first name (localized)
    std::string surname;  // surname (localized)
};
