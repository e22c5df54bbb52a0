#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
class AudioSource;
class Bitmap;
class Button;
class Image;
class Node;
class Text;
}  // namespace engine
namespace platform {
class KeyValueStore;
}
class Info_Prompter;

// The main menu's controller: pays the first-start gift, restores and flips the music, sound
// and steering settings, shows the version, opens the garage (at once when a race asked to go
// straight back to it), shows the exit prompt with a promotion picture, offers coins for a
// rewarded advert, and shows the settings, privacy, consent and no-video panels. Its
// operations are bound to the menu's buttons.
class Main_Menu_Manger : public engine::Component {
public:
    // Store keys and amounts.
    static constexpr const char* kMoneyKey = "PL_Money";
    static constexpr const char* kFirstTimeKey = "FIR_TIME";
    static constexpr int kFirstStartGift = 200;
    static constexpr int kRewardCoins = 20000;
    static constexpr int kKaChingCoins = 30000;
    static constexpr const char* kRewardDialogText = "menu.reward_dialog";  // a text id
    // Switch states; the sound switch plays the music switch's states too.
    static constexpr const char* kToggleOffState = "Menu_Toggles_Music_OFF";
    static constexpr const char* kToggleOnState = "Menu_Toggles_Music_ON";
    static constexpr const char* kGarageOpeningState = "Menu_Garage_Opening";

    std::string moreGamesURL;
    std::string adGameURL;  // link of the promotion picture the exit prompt shows
    // The maker's privacy-policy page (OpenPPCompany).
    std::string privacyPolicyURL;
    // The application's version string; the label shows "v " + it.
    std::string applicationVersion;
    engine::Weak<engine::Node> settingsDialogue;
    engine::Weak<engine::Node> exitPromptScreen;
    engine::Weak<engine::Animator> garageAnime;
    engine::Weak<engine::Node> garageOBJ;
    // Setting keys: 1 = music off / sound off / tilt steering, 0 = the opposite. Sound and
    // steering share their keys with the race, so the menu's choice is the one raced with.
    std::string PP_Music = "Last_MUS";
    std::string PP_Sound = "Last_SND";
    std::string PP_Controls = "Last_CTRL";
    engine::Weak<engine::Animator> musicAnime, soundAnime;
    // Switches with the children "Image", "Text" and "Text (1)".
    engine::Weak<engine::Node> musicBTN, soundBTN;
    engine::Weak<engine::Button> controlsButton;  // its picture shows the steering mode
    std::shared_ptr<engine::Bitmap> tiltSprite, tchSprite;
    engine::Weak<engine::Node> musicObjs, soundObjs;  // active exactly while music / sound is on
    engine::Weak<Info_Prompter> theIP;
    engine::Weak<engine::AudioSource> mmSound;  // off while the exit prompt is open
    engine::Weak<engine::Node> videoAdUnavailUI;
    engine::Weak<engine::Node> privacyPolicyObj;
    engine::Weak<engine::Text> versionText;
    engine::Weak<engine::Image> exitAdImg;
    engine::Weak<engine::Node> GDPRConcent;

    bool musicOn = true;
    bool soundOn = true;
    bool tchControls = true;  // false: tilt

    void start() override;
    void update() override;

    void Play();
    void PlaySimple();
    void MoreGames();
    void ShowSettings(bool flag);
    void ToggleMusic();
    void ToggleSound();
    void ToggleControls();
    void ShowExitPromptScreen(bool flag);
    void ExitAdURL();
    void ConfirmExit();
    void GiveMoney();
    void ShowVideoAdWarning(bool flag);
    void ShowPPScreen(bool flag);
    void OpenPPCompany();
    void ShowGDPRConcent();

    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();

private:
    platform::KeyValueStore* store() const;
    int readInt(const std::string& key) const;
    void writeInt(const std::string& key, int value);
    void payFirstStartGift();
    void restoreSettings();
    // The switch's look with its setting off, as the "off" animation leaves it.
    static void drawSwitchOff(engine::Node& switchNode);
    void setControlsPicture(const std::shared_ptr<engine::Bitmap>& picture);
    void openPage(const std::string& url, std::string_view what);
};
