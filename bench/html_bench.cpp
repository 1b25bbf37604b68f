// Reads every HTML file of a list and gathers the values of the parameters
// that name other files (HREF, SRC, BACKGROUND, ...), with one of three
// readers: ours (CHtmlDoc and its references), libxml2's HTML parser, or
// gumbo. Usage: html_bench siteloom|libxml2|gumbo LIST_FILE [ROUNDS]
// Prints the median seconds of one pass over all files, and the number of
// files and references, so a run can be checked against the others.
#include "html/chtmldoc.h"

#include <gumbo.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The parameters that hold references in the documents the generator writes
// (and in most pages): links, pictures, backgrounds, forms, image maps.
constexpr const char* kReferenceNames[] = {"href", "src", "background", "action", "usemap", "lowsrc", "codebase"};

bool isReferenceName(const char* name) {
    for (const char* r : kReferenceNames)
        if (::strcasecmp(name, r) == 0) return true;
    return false;
}

std::size_t readOurs(const std::string& path, std::vector<std::string>& out) {
    sl::CHtmlDoc doc(path);
    if (!doc.IsOk()) return 0;
    std::unique_ptr<sl::CRefList> refs = doc.References();
    for (const sl::CRef& r : *refs) out.push_back(r.value);
    return 1;
}

void walkXml(xmlNode* node, std::vector<std::string>& out) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr* a = node->properties; a; a = a->next) {
                if (!isReferenceName(reinterpret_cast<const char*>(a->name))) continue;
                xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
                if (v) out.emplace_back(reinterpret_cast<const char*>(v));
                xmlFree(v);
            }
        }
        walkXml(node->children, out);
    }
}

std::size_t readLibxml2(const std::string& path, std::vector<std::string>& out) {
    htmlDocPtr doc = htmlReadFile(path.c_str(), nullptr,
                                  HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return 0;
    walkXml(xmlDocGetRootElement(doc), out);
    xmlFreeDoc(doc);
    return 1;
}

void walkGumbo(const GumboNode* node, std::vector<std::string>& out) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboVector& attrs = node->v.element.attributes;
    for (unsigned i = 0; i < attrs.length; ++i) {
        auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
        if (isReferenceName(a->name)) out.emplace_back(a->value);
    }
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) walkGumbo(static_cast<const GumboNode*>(children.data[i]), out);
}

std::size_t readGumbo(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.data(), bytes.size());
    walkGumbo(parsed->root, out);
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: html_bench siteloom|libxml2|gumbo LIST_FILE [ROUNDS]\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::size_t (*reader)(const std::string&, std::vector<std::string>&) = nullptr;
    if (mode == "siteloom") reader = readOurs;
    if (mode == "libxml2") reader = readLibxml2;
    if (mode == "gumbo") reader = readGumbo;
    if (!reader) {
        std::fprintf(stderr, "html_bench: unknown reader \"%s\"\n", mode.c_str());
        return 2;
    }
    std::vector<std::string> files;
    {
        std::ifstream list(argv[2]);
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) files.push_back(line);
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (mode == "libxml2") xmlInitParser();

    std::vector<double> times;
    std::size_t read = 0, refs = 0;
    std::vector<std::string> values;
    for (int r = 0; r < rounds; ++r) {
        read = 0;
        refs = 0;
        auto start = std::chrono::steady_clock::now();
        for (const std::string& f : files) {
            values.clear();
            read += reader(f, values);
            refs += values.size();
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.6f files %zu read %zu references %zu\n", times[times.size() / 2], files.size(), read, refs);
    if (mode == "libxml2") xmlCleanupParser();
    return read == files.size() ? 0 : 1;
}
