// Diagram pictures (filled in by the diagrams work).
namespace bl {}
