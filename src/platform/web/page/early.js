// Before the page's first paint (a classic script in the head, which the browser runs
// before it draws anything): the classes its layout follows and the header's height that
// the picture's area leaves room for, so that nothing moves once the program has loaded.
(() => {
    const root = document.documentElement;
    const embedded = new URLSearchParams(location.search).has('embed');
    root.classList.toggle('embed', embedded);
    // The key pad where the main pointer is a finger; in a lesson's frame it waits for its
    // button, and the picture takes the frame.
    root.classList.toggle('pad-shown', !embedded && matchMedia('(pointer: coarse)').matches);
    // The picture's area leaves room for the controls above it however they wrap, and in
    // a lesson's frame for the pad below it: measured as soon as each is there, and
    // whenever it changes.
    const watched = { header: '--header-height', pad: '--pad-height' };
    const watch = (element, property) => new ResizeObserver(() => {
        root.style.setProperty(property, element.offsetHeight + 'px');
    }).observe(element);
    const found = new MutationObserver(() => {
        for (const [id, property] of Object.entries(watched)) {
            const element = document.getElementById(id);
            if (!element) continue;
            delete watched[id];
            watch(element, property);
        }
        if (Object.keys(watched).length === 0) found.disconnect();
    });
    found.observe(root, { childList: true, subtree: true });
})();
