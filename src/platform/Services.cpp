/*
 * Produces and replays random draws, writes the offline analytics and advertising calls to a log,
 * and vets links before a browser gets them. Both logging clients build a line of text and send it
 * through their own write(), which masks the secrets stored at that moment and hands the line to a
 * ServiceLog. A link passes checkHttpsUrl() first; openUrl() calls launch() when no fault comes
 * back and otherwise reports the refusal with the address quoted.
 */
#include "platform/Services.hpp"

#include <cstdio>
#include <stdexcept>

#include "platform/Formats.hpp"

namespace plat {

namespace {

constexpr std::size_t maxUrlLength = 2048;

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Checks the labels between dots, with the DNS limits of 253 characters for a name and 63 for a
// label. The loop also runs when start equals the size, so "a." yields an empty last label and is
// refused.
bool validHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (const char c : label)
            if (!isAlnum(c) && c != '-') return false;
        start = dot + 1;
    }
    return true;
}

// A check of shape: brackets around hex digits, dots and at least one colon. The minimum of 4 is
// the length of "[::]".
bool validIpv6Literal(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    bool colon = false;
    for (const char c : host.substr(1, host.size() - 2)) {
        if (c == ':')
            colon = true;
        else if (!isHex(c) && c != '.')
            return false;
    }
    return colon;
}

std::string replaceAll(std::string text, const std::string& secret) {
    // find() matches an empty string at every position, so an unset secret would insert the mask
    // without end.
    if (secret.empty()) return text;
    for (std::size_t at = 0; (at = text.find(secret, at)) != std::string::npos;) {
        text.replace(at, secret.size(), "[hidden]");
        // 8 is the length of "[hidden]". Resuming after the mask keeps a secret such as "d" from
        // matching inside it and looping forever.
        at += 8;
    }
    return text;
}

// Indent -1 and escaped line breaks keep the result on one log line. The replace handler
// substitutes U+FFFD for invalid UTF-8, where the default would throw.
std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// ---- Random ----

std::uint64_t SplitMix64Random::nextBits() {
    // The state steps by an odd constant modulo 2^64, so it visits every value before repeating;
    // the mixing below works on a copy.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void ScriptedRandom::script(std::vector<double> values) {
    // The whole batch is checked before any of it is appended, so a throw leaves the script
    // unchanged. The negated test also refuses NaN.
    for (const double v : values)
        if (!(v >= 0.0 && v < 1.0))
            throw std::invalid_argument("scripted random value " + std::to_string(v) + " is outside [0, 1)");
    values_.insert(values_.end(), values.begin(), values.end());
}

double ScriptedRandom::next() {
    if (next_ >= values_.size())
        throw std::logic_error("scripted random source ran out after " + std::to_string(values_.size()) +
                               " draws");
    return values_[next_++];
}

// ---- Service log and the offline clients ----

ServiceLog::ServiceLog(const std::filesystem::path& file) {
    // With an error code the call does not throw; a directory that could not be made shows up as a
    // failed open below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    out_.open(file, std::ios::app | std::ios::binary);
    if (!out_)
        std::fprintf(stderr, "services: cannot open the log %s; calls are not recorded\n", file.c_str());
}

void ServiceLog::line(const std::string& text) {
    if (!out_) return;
    out_ << text << '\n';
    out_.flush();
}

void LoggingAnalytics::write(const std::string& text) {
    if (logging_ && log_) log_->line(replaceAll(text, key_));
}

void LoggingAnalytics::setLogging(bool on) {
    // Written before the flag drops, since write() discards text while logging is off. Switching
    // on sets the flag first for the same reason.
    if (!on) write("analytics: logging off");
    logging_ = on;
    if (on) write("analytics: logging on");
}

void LoggingAnalytics::setAppVersion(const std::string& version) {
    write("analytics: application version " + jsonText(version));
}

void LoggingAnalytics::setApiKey(const std::string& key) {
    key_ = key;
    write(key.empty() ? "analytics: API key cleared" : "analytics: API key set");
}

void LoggingAnalytics::startTracking() {
    tracking_ = true;
    write("analytics: tracking started");
}

void LoggingAnalytics::logEvent(const std::string& name, const EventParameters& parameters) {
    std::string text = "analytics: event " + jsonText(name);
    if (!parameters.empty()) text += " " + jsonText(Json(parameters));
    if (!tracking_) text += " (before tracking started)";
    write(text);
}

void LoggingAds::write(const std::string& text) {
    if (log_) log_->line(replaceAll(replaceAll(text, id_), signature_));
}

void LoggingAds::setAppId(const std::string& id) {
    id_ = id;
    write("ads: application id set");
}

void LoggingAds::setSignature(const std::string& signature) {
    signature_ = signature;
    write("ads: application signature set");
}

// ---- Links ----

std::string quoteForMessage(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    constexpr std::size_t shown = 200;
    std::string out = "\"";
    // The limit counts input bytes, not output: a byte such as 0x0A becomes the four characters
    // \x0A, so 200 bytes can give 800 characters.
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += text.size() > shown ? "\"..." : "\"";
    return out;
}

std::optional<std::string> checkHttpsUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() > maxUrlLength)
        return "the address is longer than " + std::to_string(maxUrlLength) + " characters";
    bool https = url.size() >= scheme.size();
    for (std::size_t i = 0; https && i < scheme.size(); ++i) https = lower(url[i]) == scheme[i];
    if (!https) return std::string("only https:// addresses are opened");
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c >= 0x7F)
            return "the address holds a blank, control or non-ASCII byte at position " + std::to_string(i);
        if (std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("the address holds the character '") + static_cast<char>(c) +
                   "' at position " + std::to_string(i) + ", which must be percent-encoded";
        // Two hex digits must follow: "%41" passes, while "%4" at the end fails because i + 2
        // equals the size.
        if (c == '%' && !(i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2])))
            return "bad percent-encoding at position " + std::to_string(i);
    }
    const std::string_view rest = url.substr(scheme.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return std::string("the address has no host");
    if (authority.find('@') != std::string_view::npos)
        return std::string("addresses with a user name or password are not opened");
    std::string_view host = authority;
    const std::size_t portColon = authority.rfind(':');
    // A ']' after the last colon means that the colon belongs to an IPv6 literal: "[::1]" has no
    // port, "[::1]:443" has one.
    if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        const std::string_view port = authority.substr(portColon + 1);
        host = authority.substr(0, portColon);
        // At most five digits keep std::stoi within int, and the !digits test below stops before
        // stoi could throw on an empty or non-numeric port.
        bool digits = !port.empty() && port.size() <= 5;
        for (const char c : port) digits = digits && c >= '0' && c <= '9';
        if (!digits || std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535)
            return std::string("the port is not a number from 1 to 65535");
    }
    if (host.empty()) return std::string("the address has no host");
    if (!(host.front() == '[' ? validIpv6Literal(host) : validHostName(host)))
        return "the host " + quoteForMessage(host) + " is not a valid host name";
    return std::nullopt;
}

Web::Web(Log log) : log_(std::move(log)) {
    // Calling an empty std::function throws, so stderr stands in and report() needs no test.
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

void Web::report(const std::string& line) const {
    log_(line);
}

bool Web::openUrl(std::string_view url) {
    if (const auto fault = checkHttpsUrl(url)) {
        report("web: refused to open " + quoteForMessage(url) + ": " + *fault);
        return false;
    }
    return launch(std::string(url));
}

}  // namespace plat
