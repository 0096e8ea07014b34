/*
 * Checks that images decoded on worker threads are answered through the main thread's queue, and
 * that cancelled or orphaned requests stay silent. Small pictures are encoded on the spot and
 * passed to the decoder, which returns a ticket at once; the callback runs when the test drains
 * the queue and files its result in a map under that ticket. Because the callbacks write to locals
 * of the test, the queue and the map are declared before the decoder and outlive it.
 */
#include "platform/imagedecode/AsyncImageDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/image/ImageCodec.h"
#include "platform/stage/MainThreadQueue.h"

namespace {

// What one callback delivered. A failed decode leaves the size at 0 and fills in error.
struct Answer {
    int width = 0;
    int height = 0;
    bool transparent = false;
    std::string error;
};

// Drains the queue until n answers came or two seconds passed.
void drainUntil(wk::MainThreadQueue& queue, const std::map<wk::ImageDecodeService::Ticket, Answer>& answers,
                std::size_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The count is tested before each drain, so with n answers already there the queue is left
    // alone. On a timeout the function just returns, and the caller's checks on the map report the
    // shortfall.
    while (answers.size() < n && std::chrono::steady_clock::now() < end) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::uint8_t> png(int w, int h, bool alpha) {
    wk::Image img(w, h, alpha, 0x80FF0000u);
    return wk::ImageCodec::encodePng(img);
}

std::vector<std::uint8_t> jpeg(int w, int h) {
    wk::Image img(w, h, false, 0xFF00FF00u);
    return wk::ImageCodec::encodeJpeg(img);
}

// A PNG whose header claims a size beyond the caps, with no pixel data behind it.
std::vector<std::uint8_t> hugePng() {
    // Starts from a valid 4 x 4 file and changes the width alone, so the height stays 4.
    std::vector<std::uint8_t> b = png(4, 4, false);
    // IHDR width at 16..19, big-endian, then the chunk's CRC over type and data (12..28).
    b[16] = 0x00;
    b[17] = 0x00;
    b[18] = 0x27;
    b[19] = 0x10;  // 10000
    // PNG's CRC-32, bit by bit: 0u - (crc & 1u) is all ones when the low bit is set and 0
    // otherwise, so the polynomial is mixed in just for set bits. Without a matching checksum the
    // file could be refused as corrupt before its size is looked at.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The checksum is stored big-endian in bytes 29..32, right after the 17 bytes it covers.
    for (int k = 0; k < 4; ++k) b[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    return b;
}

TEST(AsyncImageDecoder, AnswersEveryFormatOnTheMainQueueNeverInsideDecode) {
    wk::MainThreadQueue queue;
    wk::AsyncImageDecoder decoder(queue, 2);
    std::map<wk::ImageDecodeService::Ticket, Answer> answers;
    const auto record = [&](wk::ImageDecodeService::Ticket t, std::unique_ptr<wk::Image> img, const std::string& e) {
        Answer a;
        if (img) a = {img->width(), img->height(), img->transparent(), {}};
        a.error = e;
        answers[t] = a;
    };
    const auto tPng = decoder.decode(png(7, 5, true), record, "a.png");
    const auto tJpeg = decoder.decode(jpeg(9, 3), record, "b.jpeg");
    const auto tBad = decoder.decode({1, 2, 3, 4}, record, "c.bin");
    const auto tHuge = decoder.decode(hugePng(), record, "d.png");
    // The queue has not been drained yet, so even a decode that has already finished must still
    // count as pending and leave the map empty.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(decoder.pending(), 4u);
    drainUntil(queue, answers, 4);
    // Needed before the lookups below, because operator[] would add an empty answer for a missing
    // ticket.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[tPng].width, 7);
    EXPECT_EQ(answers[tPng].height, 5);
    EXPECT_TRUE(answers[tPng].transparent);
    EXPECT_EQ(answers[tJpeg].width, 9);
    EXPECT_FALSE(answers[tJpeg].transparent);
    EXPECT_EQ(answers[tPng].error, "");
    EXPECT_NE(answers[tBad].error.find("c.bin"), std::string::npos) << answers[tBad].error;
    EXPECT_EQ(answers[tBad].width, 0);
    EXPECT_NE(answers[tHuge].error.find("too large"), std::string::npos) << answers[tHuge].error;
    EXPECT_EQ(decoder.pending(), 0u);
}

TEST(AsyncImageDecoder, CancelledRequestsAreNeverAnswered) {
    wk::MainThreadQueue queue;
    std::map<wk::ImageDecodeService::Ticket, Answer> answers;
    const auto record = [&](wk::ImageDecodeService::Ticket t, std::unique_ptr<wk::Image>, const std::string&) {
        answers[t] = {};
    };
    {
        wk::AsyncImageDecoder decoder(queue);
        // The larger picture is cancelled straight away, while the small one that follows proves
        // that the decoder goes on working.
        const auto a = decoder.decode(png(300, 300, false), record);
        const auto b = decoder.decode(png(3, 3, false), record);
        decoder.cancel(a);
        drainUntil(queue, answers, 1);
        EXPECT_EQ(answers.count(a), 0u);
        EXPECT_EQ(answers.count(b), 1u);

        // Cancelled after the worker finished but before the main thread drained.
        const auto c = decoder.decode(png(3, 3, false), record);
        while (queue.pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        decoder.cancel(c);
        queue.drain();
        EXPECT_EQ(answers.count(c), 0u);

        // Answers still queued when the decoder goes are dropped.
        decoder.decode(png(3, 3, false), record);
        while (queue.pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs whatever the destroyed decoder left in the queue. The one answer in the map must still
    // be that of b.
    queue.drain();
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
