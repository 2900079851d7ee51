/*
 * AnswerSpoilt turns a correct file body into one chosen kind of faulty HTTP answer by changing
 * its own copy and handing that to the httplib response, while Name labels the same faults as
 * text.
 */
#pragma once
#include <httplib.h>

#include <string>

namespace testsupport {

// The ways a hostile or broken server spoils a file's answer.
enum class BodyFault { None, HtmlPage, FlippedByte, ShortBody, LongBody, Bad206, ServerError };

inline const char* Name(BodyFault fault) {
    switch (fault) {
        case BodyFault::None: return "none";
        case BodyFault::HtmlPage: return "html page";
        case BodyFault::FlippedByte: return "flipped byte";
        case BodyFault::ShortBody: return "short body";
        case BodyFault::LongBody: return "too-long body";
        case BodyFault::Bad206: return "bad 206";
        default: return "server error";
    }
}

// Answers with the file's bytes spoilt by `fault`; a long body grows by `extra` bytes.
inline void AnswerSpoilt(BodyFault fault, std::string body, httplib::Response& response, size_t extra) {
    const char* type = "application/octet-stream";
    switch (fault) {
        case BodyFault::None: break;
        case BodyFault::HtmlPage:
            body = "<html><body>Our servers are down for maintenance</body></html>";
            type = "text/html";
            break;
        // Only one bit of the middle byte changes, so the length still matches and only a check of
        // the content can notice.
        case BodyFault::FlippedByte: body[body.size() / 2] ^= 0x20; break;
        case BodyFault::ShortBody: body.resize(body.size() / 2); break;
        case BodyFault::LongBody: body += std::string(extra, 'x'); break;
        case BodyFault::Bad206:
            // For a 1000-byte body the header says "bytes 10-999/1000" and the last 990 bytes
            // follow, whatever range was asked for. The header is built before the erase because
            // it needs the full size.
            response.status = 206;
            response.set_header("Content-Range",
                                "bytes 10-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size()));
            body.erase(0, 10);
            break;
        case BodyFault::ServerError: response.status = 500; return;
    }
    // The length sent is that of the changed body, so a short or long one is still a complete HTTP
    // answer.
    response.set_content(body, type);
}

}  // namespace testsupport
