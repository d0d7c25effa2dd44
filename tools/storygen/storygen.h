#pragma once
// The story generator's core: story recipes, the words of a sentence, the narration's word stamps and the
// stories list. Header-only so that tests can include it without a library of its own.
//
// A recipe is a text file, one story (its folder is named after the file). Lines (# starts a comment):
//
//   name TEXT          the story's title (required)
//   date SECONDS       upload date, seconds since 1970-01-01 UTC, a fraction allowed (required)
//   paper #RRGGBB      the colour of the pages (default a warm white)
//   cover U+CODE ...   the emoji on the cover and the thumbnail (required)
//   page U+CODE TEXT   one page: its picture's emoji and its sentence (four to six pages)
//
// Sentences are split into words at every space, as the reader splits them; each word must be one word
// for the synthesiser too (no digits, no hyphens).
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace storygen {

inline constexpr int kMinPages = 4;
inline constexpr int kMaxPages = 6;
/// Silence after each page's narration, seconds (the reader pauses 1 s after the last word).
inline constexpr double kPageSilence = 1.3;

struct Page {
    std::string emoji;  ///< "U+1F697" words, as picgen reads them
    std::string sentence;
};

struct Story {
    std::string id;  ///< the recipe's file name without extension
    std::string name;
    std::string date;  ///< as written
    std::string paper = "#FFF8E7";
    std::string cover;
    std::vector<Page> pages;
};

struct Parsed {
    Story story;
    std::string error;  ///< "line N: message", or the whole recipe's fault
    bool ok() const { return error.empty(); }
};

/// The sentence split at every space, empty pieces kept.
inline std::vector<std::string> Words(const std::string& sentence) {
    std::vector<std::string> out;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = sentence.find(' ', from);
        out.push_back(sentence.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

namespace detail {

inline std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

inline bool IsCode(const std::string& w) {
    if (w.size() < 3 || w.compare(0, 2, "U+") != 0) return false;
    return w.find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string::npos;
}

}  // namespace detail

/// Reads a recipe's text.
inline Parsed Parse(const std::string& id, const std::string& text) {
    using detail::Trim;
    Parsed out;
    Story& s = out.story;
    s.id = id;
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(lineNo) + ": " + why;
            return out;
        };
        if (key == "name") {
            if (rest.empty()) return fail("name needs a title");
            s.name = rest;
        } else if (key == "date") {
            char* end = nullptr;
            const double v = std::strtod(rest.c_str(), &end);
            if (rest.empty() || end != rest.c_str() + rest.size() || !std::isfinite(v) || v < 0)
                return fail("date \"" + rest + "\" is not seconds since 1970");
            s.date = rest;
        } else if (key == "paper") {
            if (rest.size() != 7 || rest[0] != '#') return fail("paper takes #RRGGBB");
            s.paper = rest;
        } else if (key == "cover") {
            std::istringstream words(rest);
            std::string w, codes;
            while (words >> w) {
                if (!detail::IsCode(w)) return fail("cover takes U+CODE words, not \"" + w + "\"");
                codes += (codes.empty() ? "" : " ") + w;
            }
            if (codes.empty()) return fail("cover needs an emoji");
            s.cover = codes;
        } else if (key == "page") {
            const auto gap = rest.find(' ');
            const std::string code = rest.substr(0, gap);
            if (!detail::IsCode(code)) return fail("page starts with U+CODE");
            const std::string sentence = gap == std::string::npos ? "" : Trim(rest.substr(gap));
            if (sentence.empty()) return fail("page needs a sentence");
            for (const std::string& w : Words(sentence))
                if (w.empty()) return fail("the sentence has two spaces in a row");
            if (sentence.find_first_of("0123456789-") != std::string::npos)
                return fail("no digits or hyphens in a sentence: the synthiser would read more words");
            s.pages.push_back({code, sentence});
        } else {
            return fail("unknown line \"" + key + "\"");
        }
    }
    if (s.name.empty())
        out.error = "no name line";
    else if (s.date.empty())
        out.error = "no date line";
    else if (s.cover.empty())
        out.error = "no cover line";
    else if (int(s.pages.size()) < kMinPages || int(s.pages.size()) > kMaxPages)
        out.error = "a story has " + std::to_string(kMinPages) + " to " + std::to_string(kMaxPages) +
                    " pages, not " + std::to_string(s.pages.size());
    return out;
}

/// A word event of the synthesiser: where the word starts in the sentence (1-based, in characters), its
/// length in characters, and when it is heard, seconds from the start of the sentence's speech.
struct WordEvent {
    int textPosition = 0;
    int length = 0;
    double seconds = 0;
};

/// The events a sentence's words would raise when each one is heard at `seconds[i]`.
inline std::vector<WordEvent> EventsOf(const std::string& sentence, const std::vector<double>& seconds) {
    std::vector<WordEvent> out;
    int at = 1;
    const std::vector<std::string> words = Words(sentence);
    for (size_t i = 0; i < words.size() && i < seconds.size(); ++i) {
        out.push_back({at, int(words[i].size()), seconds[i]});
        at += int(words[i].size()) + 1;
    }
    return out;
}

/// One page's stamps from the synthesiser's word events: seconds into the story's clip (`pageStart` plus
/// each word's time). Events of no length (the synthesiser's clause ends) are skipped; every word of the
/// sentence must then have exactly one event, at its own place. None, with `error` set, otherwise.
inline std::optional<std::vector<float>> PageStamps(const std::string& sentence, double pageStart,
                                                    const std::vector<WordEvent>& events,
                                                    std::string& error) {
    std::vector<WordEvent> heard;
    for (const WordEvent& e : events)
        if (e.length > 0) heard.push_back(e);
    const std::vector<std::string> words = Words(sentence);
    if (heard.size() != words.size()) {
        error = "the synthesiser reported " + std::to_string(heard.size()) + " words for the " +
                std::to_string(words.size()) + " of \"" + sentence + "\"";
        return std::nullopt;
    }
    std::vector<float> out;
    int at = 1;
    double last = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const WordEvent& e = heard[i];
        if (e.textPosition != at) {
            error = "the synthesiser's word " + std::to_string(i + 1) + " starts at character " +
                    std::to_string(e.textPosition) + ", not at \"" + words[i] + "\" (" + std::to_string(at) +
                    ") in \"" + sentence + "\"";
            return std::nullopt;
        }
        if (e.seconds < last) {
            error = "the synthesiser's word times go backwards in \"" + sentence + "\"";
            return std::nullopt;
        }
        last = e.seconds;
        at += int(words[i].size()) + 1;
        // Milliseconds are what the synthesiser reports; more digits would only be noise.
        out.push_back(float(std::round((pageStart + e.seconds) * 1000.0) / 1000.0));
    }
    return out;
}

/// Resource paths of a story's files.
inline std::string Folder(const Story& s) {
    return "Stories/" + s.id;
}

/// The stories list as the reader reads it; `stamps[i]` are the stamps of every page of story i.
inline nlohmann::json StoriesList(const std::vector<Story>& stories,
                                  const std::vector<std::vector<std::vector<float>>>& stamps) {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < stories.size(); ++i) {
        const Story& s = stories[i];
        const std::string folder = Folder(s);
        nlohmann::json pages = nlohmann::json::array();
        for (size_t p = 0; p < s.pages.size(); ++p) {
            // Written as the milliseconds they are, not as the nearest float's long decimals.
            std::vector<double> seconds;
            for (float t : stamps[i][p]) seconds.push_back(std::round(double(t) * 1000.0) / 1000.0);
            pages.push_back({{"ImageUrl", folder + "/page_" + std::to_string(p + 1)},
                             {"PageStory", s.pages[p].sentence},
                             {"TimeStamp", seconds}});
        }
        list.push_back({{"StoryName", s.name},
                        {"UploadDate", s.date},
                        {"ThumbnailUrl", folder + "/thumbnail"},
                        {"VoiceOverUrl", folder + "/narration"},
                        {"PageBackgroundUrl", folder + "/background"},
                        {"BookCoverUrl", folder + "/cover"},
                        {"BookCoverLeftPageUrl", ""},
                        {"PageList", pages}});
    }
    return {{"Stories", list}};
}

}  // namespace storygen
