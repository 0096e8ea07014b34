/*
 * Generates the asset files first, then writes and packs them, and reports the outcome as exit
 * code 0 for success, 1 for a caught exception or 2 for wrong usage.
 */
#include "AssetGenerator.h"

#include <exception>
#include <iostream>

// wk_assetgen <output folder> <pack file>
int main(int argc, char** argv) {
    // argc counts the program name too, so two arguments make 3.
    if (argc != 3) {
        std::cerr << "usage: wk_assetgen <output folder> <pack file>\n";
        return 2;
    }
    try {
        // If this throws, write is never called.
        const auto files = wk::assetgen::AssetGenerator::generateAll();
        wk::assetgen::AssetGenerator::write(files, argv[1], argv[2]);
        std::cout << "wk_assetgen: " << files.size() << " files packed into " << argv[2] << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "wk_assetgen: " << e.what() << "\n";
        return 1;
    }
}
