// Registration and profile updates, with the token rule: a player with a token on file must
// present it; a player registered before tokens existed is given one by its next update.
#include "server/Gateway.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "server/Token.h"

namespace rwserver {

namespace {

using nlohmann::ordered_json;

// Turns decoded fields into one JSON answer. Handle refuses repeated fields, picks the action and
// passes the fields on; the readers below check each field and throw this type at the first bad
// one, which Handle turns into a 400. All fields are therefore checked before storage is touched.
// Storage errors are not caught here and pass to the caller. Tokens are made here, but storage is
// handed only their digests.
struct GatewayBadField {
    std::string message;
};

std::string GatewayBody(int result, const ordered_json& inner) {
    ordered_json outer;
    outer["result"] = result;
    // The inner object is stored as a string, not nested, so a reader parses twice:
    // {"result":0,"data":"{\"error\":\"refused\"}"}.
    outer["data"] = inner.dump();
    return outer.dump();
}

GatewayAnswer GatewayError(int httpStatus, const std::string& action, const std::string& message) {
    GatewayAnswer answer;
    answer.httpStatus = httpStatus;
    answer.action = action;
    ordered_json inner;
    // "-" stands for no known action: it is kept in the answer for the log and left out of the
    // body.
    if (action != "-") inner["action"] = action;
    inner["error"] = message;
    answer.body = GatewayBody(0, inner);
    return answer;
}

// Well-formed UTF-8 without NUL (which PostgreSQL cannot store) and without overlong forms.
bool GatewayIsText(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and the
        // shifts below would not match.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c >> 5) == 0x6)
            extra = 1;
        else if ((c >> 4) == 0xE)
            extra = 2;
        else if ((c >> 3) == 0x1E)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the text is refused before its bytes are read. i is
        // below the size, so the subtraction cannot wrap.
        if (extra > s.size() - i - 1) return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. For C3 A9, 0xC3 gives 3, and 3 * 64 + 0x29 = 0xE9.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 that a two-byte form must reach, so it is refused
        // as overlong. Surrogates and values past 0x10FFFF are refused as well.
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// An optional field that is absent reads as empty, but one that is present must still pass the
// length and text checks. The length is counted in bytes, not characters.
std::string GatewayText(const FormFields& fields, const char* name, bool required = true) {
    auto value = FieldValue(fields, name);
    if (!value) {
        if (required) throw GatewayBadField{std::string("missing field ") + name};
        return {};
    }
    if (value->size() > Gateway::kMaxTextField)
        throw GatewayBadField{std::string("field ") + name + " is too long"};
    if (!GatewayIsText(*value)) throw GatewayBadField{std::string("field ") + name + " is not UTF-8 text"};
    return *value;
}

// A decimal integer that the game's 32-bit integers hold.
int64_t GatewayNumber(const FormFields& fields, const char* name) {
    auto value = FieldValue(fields, name);
    if (!value) throw GatewayBadField{std::string("missing field ") + name};
    // The 32-bit type sets the range: from_chars reports 2147483648 as an error. It also takes no
    // leading blank or '+', and the stop test refuses "12x". Negative numbers pass, so a caller
    // that needs a positive one must check.
    int32_t number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    auto [stop, error] = std::from_chars(begin, end, number);
    if (value->empty() || error != std::errc() || stop != end)
        throw GatewayBadField{std::string("field ") + name + " is not a whole number"};
    return number;
}

}  // namespace

Gateway::Gateway(Storage& storage, Clock clock) : storage_(storage), clock_(std::move(clock)) {}

int64_t Gateway::Now() const {
    // A clock given to the constructor replaces the system's; both are used as seconds since 1970.
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Gateway::RefusalBody(const std::string& reason) {
    ordered_json inner;
    inner["error"] = reason;
    return GatewayBody(0, inner);
}

GatewayAnswer Gateway::Handle(const FormFields& fields) {
    // Comes first because FieldValue would silently take the first of two values.
    if (auto repeated = RepeatedField(fields)) return GatewayError(400, "-", "a field is given twice");
    auto action = FieldValue(fields, "action");
    if (!action) return GatewayError(400, "-", "missing field action");
    try {
        if (*action == "registerUser") return Register(fields);
        if (*action == "getUserData") return Update(fields);
    } catch (const GatewayBadField& bad) {
        // Only the two known actions can throw this, so the name echoed here is one of them. An
        // unknown action is answered with "-", which keeps the client's text out of the body and
        // the log.
        return GatewayError(400, *action, bad.message);
    }
    return GatewayError(400, "-", "unknown action");
}

GatewayAnswer Gateway::Register(const FormFields& fields) {
    std::string initVersion = GatewayText(fields, "init_version", false);
    std::string token = NewToken();
    GatewayAnswer answer;
    answer.action = "registerUser";
    // Storage gets the digest alone. The token itself goes out in this reply and is not kept, so
    // it cannot be read back later.
    answer.playerId = storage_.RegisterPlayer(initVersion, TokenDigest(token), Now());
    answer.result = 1;
    ordered_json inner;
    inner["action"] = "registerUser";
    inner["id"] = *answer.playerId;
    inner["token"] = token;
    answer.body = GatewayBody(1, inner);
    return answer;
}

GatewayAnswer Gateway::Update(const FormFields& fields) {
    int64_t id = GatewayNumber(fields, "id");
    if (id <= 0) throw GatewayBadField{"field id is not a player's id"};
    ProfileCopy profile;
    profile.money = GatewayNumber(fields, "money");
    profile.level = GatewayNumber(fields, "level");
    profile.tutorial_last = GatewayNumber(fields, "tutorial_last");
    profile.tasks_completed = GatewayNumber(fields, "tasks_completed");
    profile.shifts_started = GatewayNumber(fields, "shifts_started");
    profile.chases_started = GatewayNumber(fields, "chases_started");
    profile.chases_successful = GatewayNumber(fields, "chases_successful");
    profile.game_version = GatewayText(fields, "game_version");
    profile.username = GatewayText(fields, "username");
    profile.platform = GatewayText(fields, "platform");
    profile.lang = GatewayText(fields, "lang");
    profile.version = GatewayText(fields, "version");
    const std::string presented = GatewayText(fields, "token", false);

    // Filled in by the rule when storage calls it, and read after UpdateProfile returns. The rule
    // holds references to locals of this call, so it must not be used after it.
    std::optional<std::string> issued;
    TokenRule rule = [&](const std::optional<std::string>& stored) {
        TokenDecision decision;
        if (stored) {
            // Digests are compared, so the time taken says nothing about the stored token.
            decision.accepted = !presented.empty() && SameDigest(TokenDigest(presented), *stored);
        } else {
            // Registered before tokens: trust on first use, and from now on the rule holds.
            issued = NewToken();
            decision.accepted = true;
            // The digest goes to storage through the decision, while the token itself waits in
            // issued for the reply.
            decision.newDigest = TokenDigest(*issued);
        }
        return decision;
    };
    UpdateResult stored = storage_.UpdateProfile(id, profile, rule, Now());

    GatewayAnswer answer;
    answer.action = "getUserData";
    // Set before the outcome is looked at, so the log names the requested player even when it is
    // unknown or refused.
    answer.playerId = id;
    ordered_json inner;
    inner["action"] = "getUserData";
    if (stored.outcome == UpdateOutcome::UnknownPlayer) {
        inner["error"] = "unknown player";
        answer.body = GatewayBody(0, inner);
        return answer;
    }
    if (stored.outcome == UpdateOutcome::Refused) {
        inner["error"] = "refused";
        answer.body = GatewayBody(0, inner);
        return answer;
    }
    answer.result = 1;
    answer.delivered = stored.delivered;
    inner["delivery"] = ordered_json{{"money", stored.delivered}};
    // Present only when this update issued a token; a player who already has one is not sent it
    // again.
    if (issued) inner["token"] = *issued;
    answer.body = GatewayBody(1, inner);
    return answer;
}

}  // namespace rwserver
