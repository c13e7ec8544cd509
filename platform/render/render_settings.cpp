// Ambient light and fog, readable and writable from the console as static:RenderSettings.field.
#include "platform/render/render_settings.h"

#include "platform/reflection.h"

namespace engine {

namespace {
// Keeps the scene's ambient light and fog as static values shared by the whole program, gives them
// their defaults, and registers their addresses so that they can be reached by name. Reset writes
// the defaults back into the same variables, so the registered addresses stay good. A new setting
// needs a definition, a line in Reset and a registration.
constexpr Color kAmbientLight{0.212f, 0.227f, 0.259f, 1};
constexpr Color kFogColor{0.5f, 0.5f, 0.5f, 1};
}  // namespace

RenderSettings::AmbientMode RenderSettings::ambientMode = RenderSettings::AmbientMode::Skybox;
Color RenderSettings::ambientLight = kAmbientLight;
float RenderSettings::ambientIntensity = 1;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor = kFogColor;
RenderSettings::FogMode RenderSettings::fogMode = RenderSettings::FogMode::ExponentialSquared;
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;

void RenderSettings::Reset() {
    // Only the two colours share constants with the definitions above; the other defaults are
    // written out twice and must be changed in both places.
    ambientMode = AmbientMode::Skybox;
    ambientLight = kAmbientLight;
    ambientIntensity = 1;
    fog = false;
    fogColor = kFogColor;
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
}

namespace {
// The flag exists for its initialiser, which runs the registrations once during static
// initialisation, without any call from elsewhere.
const bool renderSettingsRegistered = [] {
    const char* c = "RenderSettings";
    RegisterStaticField(c, "ambientMode", &RenderSettings::ambientMode);
    RegisterStaticField(c, "ambientLight", &RenderSettings::ambientLight);
    RegisterStaticField(c, "ambientIntensity", &RenderSettings::ambientIntensity);
    RegisterStaticField(c, "fog", &RenderSettings::fog);
    RegisterStaticField(c, "fogColor", &RenderSettings::fogColor);
    RegisterStaticField(c, "fogMode", &RenderSettings::fogMode);
    RegisterStaticField(c, "fogDensity", &RenderSettings::fogDensity);
    RegisterStaticField(c, "fogStartDistance", &RenderSettings::fogStartDistance);
    RegisterStaticField(c, "fogEndDistance", &RenderSettings::fogEndDistance);
    return true;
}();
}  // namespace

}  // namespace engine
